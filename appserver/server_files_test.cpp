/*
 * Exercises TFileRoot against a real folder tree on disk, built anew in a temporary folder for
 * each fixture test. SetUp lays out files and symbolic links inside and beside the root, and the
 * tests then ask for paths through Locate, ReadFile and ExistingImage, comparing either the
 * resolved path or the refusal. A last test, without the fixture, covers a root that is missing.
 */
#include "appserver/server_files.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file root "files" beside a folder "outside" holding a secret, with links that stay in and lead out.
class FileRootTest : public ::testing::Test {
protected:
    // The folders come first because Write, Root and Outside need them to exist. The target of
    // dangling.txt is left uncreated on purpose: a symbolic link can be made without its target.
    void SetUp() override
    {
        QDir base(FDir.path());
        ASSERT_TRUE(base.mkpath(QStringLiteral("files/sub")));
        ASSERT_TRUE(base.mkpath(QStringLiteral("outside")));
        Write(Root() + QStringLiteral("/a.pdf"), "pdf");
        Write(Root() + QStringLiteral("/sub/b.png"), "\x89PNG\r\n\x1a\n....");
        Write(Outside() + QStringLiteral("/secret.txt"), "secret");
        ASSERT_TRUE(QFile::link(Outside(), Root() + QStringLiteral("/link-out")));
        ASSERT_TRUE(QFile::link(Outside() + QStringLiteral("/secret.txt"),
                                Root() + QStringLiteral("/file-link.txt")));
        ASSERT_TRUE(QFile::link(Outside() + QStringLiteral("/missing.txt"),
                                Root() + QStringLiteral("/dangling.txt")));
        ASSERT_TRUE(QFile::link(Root() + QStringLiteral("/sub"), Root() + QStringLiteral("/link-in")));
        ASSERT_TRUE(QFile::link(Root(), FDir.filePath(QStringLiteral("root-link"))));
    }

    // ASSERT_TRUE returns from Write alone, so a failed open marks the test as failed but does not
    // stop the caller's next lines. The bytes are flushed when the QFile goes out of scope.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Canonical, because Locate returns canonical paths and the temporary folder may itself lie
    // behind a link; the comparison by text would then fail.
    QString Root() const { return QFileInfo(FDir.filePath(QStringLiteral("files"))).canonicalFilePath(); }
    QString Outside() const
    {
        return QFileInfo(FDir.filePath(QStringLiteral("outside"))).canonicalFilePath();
    }

    // Deletes the whole tree when the fixture is destroyed.
    QTemporaryDir FDir;
};

TEST_F(FileRootTest, LocatesPathsBelowTheRootAndRefusesEveryWayOut)
{
    const appserver::TFileRoot root(Root());
    struct Case {
        QString Path;
        QString Expected; // below the root; empty when refused
        QString Refusal;  // part of the message
    };
    // The path through root-link does not begin with the root's text, yet it is accepted since the
    // link resolves to the root. /no/such/folder/x.pdf has no existing part but "/", and is
    // refused there. link-out/new.txt names no existing file, so it is the resolved link-out
    // folder that gets it refused.
    const std::vector<Case> cases = {
        {QStringLiteral("a.pdf"), QStringLiteral("a.pdf"), {}},
        {QStringLiteral("sub\\b.png"), QStringLiteral("sub/b.png"), {}},
        {QStringLiteral("sub/./new.txt"), QStringLiteral("sub/new.txt"), {}},
        {QStringLiteral("nueva/carpeta/x.pdf"), QStringLiteral("nueva/carpeta/x.pdf"), {}},
        {Root() + QStringLiteral("/sub/b.png"), QStringLiteral("sub/b.png"), {}},
        {FDir.filePath(QStringLiteral("root-link/sub/b.png")), QStringLiteral("sub/b.png"), {}},
        {QStringLiteral("link-in/b.png"), QStringLiteral("sub/b.png"), {}},
        {QStringLiteral(".."), {}, QStringLiteral("'..'")},
        {QStringLiteral("sub/../a.pdf"), {}, QStringLiteral("'..'")},
        {QStringLiteral("..\\outside\\secret.txt"), {}, QStringLiteral("'..'")},
        {Outside() + QStringLiteral("/secret.txt"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("/etc/passwd"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("/no/such/folder/x.pdf"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("C:\\Vorlix\\a.pdf"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("\\\\servidor\\compartido\\a.pdf"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("link-out/secret.txt"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("link-out/new.txt"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("file-link.txt"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("dangling.txt"), {}, QStringLiteral("no está dentro")},
        {QStringLiteral("  "), {}, QStringLiteral("vacía")},
        {QStringLiteral("a\nb.pdf"), {}, QStringLiteral("caracteres de control")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        // An empty Expected marks a refusal, so an accepted case must name something below the
        // root.
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(root.Locate(c.Path), Root() + u'/' + c.Expected);
            continue;
        }
        try {
            root.Locate(c.Path);
            ADD_FAILURE() << "the path was not refused";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.Refusal)) << e.Message().toStdString();
            // A message quotes the client's path, so a case that itself names the outside folder
            // is bound to show it; for the others, finding it would mean the link's target leaked.
            if (!c.Path.contains(Outside())) {
                EXPECT_FALSE(e.Message().contains(Outside())) << "the message shows where a link leads";
            }
        }
    }
}

TEST_F(FileRootTest, ReadsExistingFilesOnly)
{
    const appserver::TFileRoot root(Root());
    EXPECT_EQ(root.ReadFile(QStringLiteral("a.pdf"), 100), QByteArray("pdf"));
    // a.pdf holds 3 bytes, one more than the limit of 2.
    EXPECT_THROW(root.ReadFile(QStringLiteral("a.pdf"), 2), rtl::Exception);
    EXPECT_THROW(root.ReadFile(QStringLiteral("missing.pdf"), 100), rtl::Exception);
    // sub exists but is a folder, so ExistingFile refuses it before any read.
    EXPECT_THROW(root.ReadFile(QStringLiteral("sub"), 100), rtl::Exception);
    EXPECT_THROW(root.ReadFile(QStringLiteral("file-link.txt"), 100), rtl::Exception);
}

TEST_F(FileRootTest, TellsPicturesByTheirFirstBytes)
{
    // Just the leading bytes are real; the rest is filler, since the check looks no further than
    // the signature.
    Write(Root() + QStringLiteral("/photo.jpg"), "\xff\xd8\xff\xe0 jfif");
    Write(Root() + QStringLiteral("/logo.gif"), "GIF89a....");
    Write(Root() + QStringLiteral("/firma.bmp"), "BM......");
    Write(Root() + QStringLiteral("/fake.png"), "not a picture");
    Write(Root() + QStringLiteral("/empty.png"), "");
    const appserver::TFileRoot root(Root());
    for (const char* accepted : {"sub/b.png", "photo.jpg", "logo.gif", "firma.bmp"}) {
        SCOPED_TRACE(accepted);
        EXPECT_EQ(root.ExistingImage(QString::fromLatin1(accepted)),
                  Root() + u'/' + QString::fromLatin1(accepted));
    }
    // fake.png has the right extension and the wrong bytes, empty.png has no bytes to match, and
    // missing.png fails in ExistingFile before its header is read.
    for (const char* refused : {"fake.png", "empty.png", "a.pdf", "missing.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(root.ExistingImage(QString::fromLatin1(refused)), rtl::Exception);
    }
}

TEST(FileRoot, RefusesARootThatDoesNotExist)
{
    // The exception comes from the constructor, so no TFileRoot with an empty folder can come into
    // being.
    EXPECT_THROW(appserver::TFileRoot(QStringLiteral("/no/such/file/root")), rtl::Exception);
}

} // namespace
