/*
 * Checks the file fetch against the fixture's server: a whole replacement, a refusal that leaves
 * the local file alone, and a local write failure that throws. ServerFile prepares the server's
 * side, and Local gives each test its own temporary folder.
 */
#include "platform/rtl/Exception.h"
#include "process/process_fixture.h"
#include "process/uTzrDCOMFileTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using namespace process_testing;

class FileTransferTest : public ProcessTest {
protected:
    // Puts a file into the server's file root.
    static void ServerFile(const QString& name, const QByteArray& bytes)
    {
        // The file root is the "files" folder beside the path that World reports; subfolders in
        // the name are created as needed.
        const QDir root(QFileInfo(World->Path()).dir().filePath(QStringLiteral("files")));
        root.mkpath(QFileInfo(name).path());
        QFile file(root.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        // The placeholder text tells a file that cannot be opened from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no existe)");
    }

    QTemporaryDir Local;
};

TEST_F(FileTransferTest, FetchesTheFileWholeAndReplacesTheLocalOne)
{
    ServerFile(QStringLiteral("firmas/gerente.png"), QByteArray("\x89PNG firma", 10));
    ServerFile(QStringLiteral("vacio.txt"), QByteArray());
    const QString local = Local.filePath(QStringLiteral("gerente.png"));
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the ten new bytes, so a leftover tail of the old content would break the
    // comparison below.
    old.write("una firma anterior más larga");
    old.close();

    QString error;
    // The path has a backslash although the file was stored with a slash, so both must reach the
    // same file.
    EXPECT_TRUE(ObtenerArchivoServidor(QStringLiteral("firmas\\gerente.png"), local, Connection(), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(Read(local), QByteArray("\x89PNG firma", 10));

    const QString empty = Local.filePath(QStringLiteral("vacio.txt"));
    EXPECT_TRUE(ObtenerArchivoServidor(QStringLiteral("vacio.txt"), empty, Connection(), error));
    // An empty file is still a success and must exist locally with size 0.
    EXPECT_TRUE(QFileInfo::exists(empty));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
}

TEST_F(FileTransferTest, AFileTheServerDoesNotGiveLeavesTheLocalFileAlone)
{
    const QString local = Local.filePath(QStringLiteral("firma.png"));
    QFile old(local);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("anterior");
    old.close();
    // The first path does not exist; the second climbs out of the file root.
    for (const QString& path : {QStringLiteral("no/existe.png"), QStringLiteral("../payroll.sqlite")}) {
        SCOPED_TRACE(path.toStdString());
        QString error;
        EXPECT_FALSE(ObtenerArchivoServidor(path, local, Connection(), error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(Read(local), QByteArray("anterior"));
    }
}

TEST_F(FileTransferTest, ALocalFileThatCannotBeWrittenRaises)
{
    ServerFile(QStringLiteral("logo.png"), QByteArray("logo"));
    QString error;
    // The folders "no/hay" are never created, so the local file cannot be opened.
    EXPECT_THROW(ObtenerArchivoServidor(QStringLiteral("logo.png"),
                                        Local.filePath(QStringLiteral("no/hay/carpeta.png")), Connection(),
                                        error),
                 rtl::Exception);
}

} // namespace
