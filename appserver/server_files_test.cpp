/*
 * Checks TFileRoot against real folders on disk: a root beside a folder outside it, joined by
 * links that stay in and links that lead out. The fixture builds that tree anew for each of its
 * tests, and the tests then set a TFileRoot on it. Locate runs through a table of paths, while
 * reading, deleting and telling pictures run on the files themselves. One test lets a second
 * thread exchange a folder with a link during the calls. Refusals are expected as rtl::Exception,
 * and after deletions the disk is looked at as well.
 */
#include "appserver/server_files.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// A file root "files" beside a folder "outside" holding a secret, with links that stay in and lead out.
class FileRootTest : public ::testing::Test {
protected:
    // gtest runs this before each test; a fatal failure here, also one inside Write, keeps the
    // test body from running.
    void SetUp() override
    {
        QDir base(FDir.path());
        // mkpath makes missing parents too, so this one call creates the root "files" as well as
        // "sub".
        ASSERT_TRUE(base.mkpath(QStringLiteral("files/sub")));
        ASSERT_TRUE(base.mkpath(QStringLiteral("outside")));
        Write(Root() + QStringLiteral("/a.pdf"), "pdf");
        Write(Root() + QStringLiteral("/sub/b.png"), "\x89PNG\r\n\x1a\n....");
        Write(Outside() + QStringLiteral("/secret.txt"), "secret");
        ASSERT_TRUE(QFile::link(Outside(), Root() + QStringLiteral("/link-out")));
        ASSERT_TRUE(QFile::link(Outside() + QStringLiteral("/secret.txt"),
                                Root() + QStringLiteral("/file-link.txt")));
        // The target is never created: a symbolic link may name a file that does not exist.
        ASSERT_TRUE(QFile::link(Outside() + QStringLiteral("/missing.txt"),
                                Root() + QStringLiteral("/dangling.txt")));
        ASSERT_TRUE(QFile::link(Root() + QStringLiteral("/sub"), Root() + QStringLiteral("/link-in")));
        // Lies beside the root and not in it, which gives the root a second absolute name for the
        // Locate table.
        ASSERT_TRUE(QFile::link(Root(), FDir.filePath(QStringLiteral("root-link"))));
    }

    // A literal passed here turns into a QByteArray up to its first zero byte, so test contents
    // must hold none.
    static void Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Canonical because results are compared as text and the temporary folder may itself lie
    // behind a link. canonicalFilePath is empty for a path that does not exist, so this works only
    // once SetUp has made the folder.
    QString Root() const { return QFileInfo(FDir.filePath(QStringLiteral("files"))).canonicalFilePath(); }
    QString Outside() const
    {
        return QFileInfo(FDir.filePath(QStringLiteral("outside"))).canonicalFilePath();
    }

    QTemporaryDir FDir;
};

TEST_F(FileRootTest, LocatesPathsBelowTheRootAndRefusesEveryWayOut)
{
    const appserver::TFileRoot root(Root());
    // Each row fills either Expected or Refusal; an empty Expected sends the row to the refusal
    // branch.
    struct Case {
        QString Path;
        QString Expected; // below the root; empty when refused
        QString Refusal;  // part of the message
    };
    // The first seven rows are accepted, the other fourteen refused. An accepted link shows up
    // resolved: "link-in/b.png" gives "sub/b.png" below the root.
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
        if (!c.Expected.isEmpty()) {
            EXPECT_EQ(root.Locate(c.Path), Root() + u'/' + c.Expected);
            continue;
        }
        try {
            root.Locate(c.Path);
            ADD_FAILURE() << "the path was not refused";
        } catch (const rtl::Exception& e) {
            EXPECT_TRUE(e.Message().contains(c.Refusal)) << e.Message().toStdString();
            // A message may repeat an outside path that the client itself gave. For
            // "link-out/secret.txt" the client gave no such path, so the real folder must not
            // appear.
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
    // "pdf" is 3 bytes: a limit of 100 lets it through, a limit of 2 refuses it.
    EXPECT_THROW(root.ReadFile(QStringLiteral("a.pdf"), 2), rtl::Exception);
    EXPECT_THROW(root.ReadFile(QStringLiteral("missing.pdf"), 100), rtl::Exception);
    EXPECT_THROW(root.ReadFile(QStringLiteral("sub"), 100), rtl::Exception);
    EXPECT_THROW(root.ReadFile(QStringLiteral("file-link.txt"), 100), rtl::Exception);
}

TEST_F(FileRootTest, ReadsAndDeletesThroughNoLinkAtAll)
{
    const appserver::TFileRoot root(Root());
    // "link-in/b.png" ends inside the root and Locate accepts it, yet here it is refused because a
    // link lies on the way. Its target is a picture, so the refusal by ExistingImage does not come
    // from the bytes.
    for (const char* path : {"link-in/b.png", "file-link.txt", "dangling.txt", "link-out/secret.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(root.ReadFile(QString::fromLatin1(path), 100), rtl::Exception);
        EXPECT_THROW(root.ExistingImage(QString::fromLatin1(path)), rtl::Exception);
        EXPECT_THROW(root.RemoveFile(QString::fromLatin1(path)), rtl::Exception);
    }
    EXPECT_TRUE(QFileInfo::exists(Outside() + QStringLiteral("/secret.txt"))) << "a link's target stays";
    // exists() would follow the link; isSymLink looks at the link itself, which must not have been
    // deleted either.
    EXPECT_TRUE(QFileInfo(Root() + QStringLiteral("/file-link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(Root() + QStringLiteral("/sub/b.png")));

    for (const char* path : {"missing.pdf", "sub", "nueva/x.pdf", "../outside/secret.txt"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(root.RemoveFile(QString::fromLatin1(path)), rtl::Exception);
    }
    // Deleting takes the same spellings as Locate: an absolute path inside the root here, a "\"
    // separator below.
    root.RemoveFile(Root() + QStringLiteral("/a.pdf"));
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("/a.pdf")));
    root.RemoveFile(QStringLiteral("sub\\b.png"));
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("/sub/b.png")));
}

// A folder of the root swapped again and again with a link to a folder outside, while files are read
// and deleted through it: neither may ever reach the file outside.
TEST_F(FileRootTest, AFolderSwappedForALinkNeverLeadsOut)
{
    ASSERT_TRUE(QDir().mkpath(Root() + QStringLiteral("/swap")));
    ASSERT_TRUE(QFile::link(Outside(), Root() + QStringLiteral("/swap-out")));
    Write(Outside() + QStringLiteral("/victim.pdf"), "outside");
    const QByteArray swap = QFile::encodeName(Root() + QStringLiteral("/swap"));
    const QByteArray other = QFile::encodeName(Root() + QStringLiteral("/swap-out"));
    std::atomic<bool> stop{false};
    // RENAME_EXCHANGE swaps two names in one step, so "swap" is at one moment a folder and at the
    // next a link, with no gap where the name is missing.
    std::thread swapper([&] {
        for (int i = 0; i < 1000000 && !stop; ++i)
            ::renameat2(AT_FDCWD, swap.constData(), AT_FDCWD, other.constData(), RENAME_EXCHANGE);
    });
    const appserver::TFileRoot root(Root());
    // The real folder moves between the two names; the file inside is written through its handle.
    const int folder = ::open(QFile::encodeName(Root() + QStringLiteral("/swap")).constData(),
                              O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    int readOutside = 0;
    for (int i = 0; i < 4000; ++i) {
        // Written anew each round, since the round before may have deleted it. The text "inside"
        // or "outside" tells which file a read reached.
        const int file = ::openat(folder, "victim.pdf", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "inside", 6), 6);
        ::close(file);
        try {
            // The comparison adds 1 only when the outside file was read. A refusal is a proper
            // result too, as the call may meet the link, so the exception is dropped.
            readOutside += root.ReadFile(QStringLiteral("swap/victim.pdf"), 100) == "outside";
        } catch (const rtl::Exception&) {
        }
        try {
            root.RemoveFile(QStringLiteral("swap/victim.pdf"));
        } catch (const rtl::Exception&) {
        }
        // One loss of the outside file decides the test; the check after the loop reports it.
        if (!QFileInfo::exists(Outside() + QStringLiteral("/victim.pdf")))
            break;
    }
    ::close(folder);
    // Set before the join, which would otherwise wait for the rest of the million rounds.
    stop = true;
    swapper.join();
    EXPECT_EQ(readOutside, 0);
    EXPECT_TRUE(QFileInfo::exists(Outside() + QStringLiteral("/victim.pdf")));
}

TEST_F(FileRootTest, TellsPicturesByTheirFirstBytes)
{
    Write(Root() + QStringLiteral("/photo.jpg"), "\xff\xd8\xff\xe0 jfif");
    Write(Root() + QStringLiteral("/logo.gif"), "GIF89a....");
    Write(Root() + QStringLiteral("/firma.bmp"), "BM......");
    Write(Root() + QStringLiteral("/fake.png"), "not a picture");
    // With no bytes at all there is nothing to recognise, so the name ".png" must not be enough.
    Write(Root() + QStringLiteral("/empty.png"), "");
    const appserver::TFileRoot root(Root());
    for (const char* accepted : {"sub/b.png", "photo.jpg", "logo.gif", "firma.bmp"}) {
        SCOPED_TRACE(accepted);
        EXPECT_EQ(root.ExistingImage(QString::fromLatin1(accepted)),
                  Root() + u'/' + QString::fromLatin1(accepted));
    }
    for (const char* refused : {"fake.png", "empty.png", "a.pdf", "missing.png"}) {
        SCOPED_TRACE(refused);
        EXPECT_THROW(root.ExistingImage(QString::fromLatin1(refused)), rtl::Exception);
    }
}

TEST(FileRoot, RefusesARootThatDoesNotExist)
{
    // The constructor itself checks the folder, so no object comes to exist for a missing one.
    EXPECT_THROW(appserver::TFileRoot(QStringLiteral("/no/such/file/root")), rtl::Exception);
}

} // namespace
