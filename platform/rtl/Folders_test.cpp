/*
 * Checks how folders are chosen from the environment, how paths are joined and split, and how
 * files and folders are found or created on disk. The two environment tests share a fixture that
 * records and restores variables, and a helper that applies each case before asking for the
 * folder. The path tests are tables of plain text that touch no disk. The existence and creation
 * tests work inside temporary folders that are removed when the test ends.
 */
#include "platform/rtl/Folders.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

// Sets environment variables for one test and puts the previous values back afterwards.
class FoldersEnvironment : public ::testing::Test {
protected:
    // Runs after a failed test too, so changed variables do not leak into the tests that follow.
    ~FoldersEnvironment() override
    {
        for (const auto& [name, value] : FSaved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    // An empty optional removes the variable, while an empty byte array sets it to an empty text;
    // the folder functions have to treat both as missing.
    void Set(const char* name, const std::optional<QByteArray>& value)
    {
        // Saves a variable only on its first change. Later cases call Set again with the same
        // name, and saving then would replace the original value with one from the previous case.
        if (std::none_of(FSaved.begin(), FSaved.end(),
                         [&](const auto& saved) { return saved.first == name; }))
            FSaved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                                      : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }

private:
    // Holds the names as pointers without copying them, so they must outlive the fixture; the
    // string literals passed by the tests do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSaved;
};

struct FolderCase {
    std::optional<QByteArray> Variable;
    // Becomes HOME, which QDir::homePath reads on Unix.
    QByteArray Home;
    QString Expected;
};

// Runs the set callback before folder in each case. This works because the folder functions read
// the environment on every call and cache nothing.
void ExpectFolders(const std::vector<FolderCase>& cases, const std::function<void(const FolderCase&)>& set,
                   const std::function<QString()>& folder)
{
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.Variable.value_or("<unset>").toStdString() + " home " + c.Home.toStdString());
        set(c);
        EXPECT_EQ(folder(), c.Expected);
    }
}

TEST_F(FoldersEnvironment, LocalAppDataFolderComesFromXdgDataHomeOrTheHomeFolder)
{
    // The first two cases also give a home folder, to show that the variable wins over it, and
    // differ only in the trailing slash, which must not be doubled. In the others the variable is
    // unset or empty, so the path is built under the home folder.
    ExpectFolders(
        {
            {QByteArray("/x/datos"), "/h", QStringLiteral("/x/datos/")},
            {QByteArray("/x/datos/"), "/h", QStringLiteral("/x/datos/")},
            {std::nullopt, "/home/ana", QStringLiteral("/home/ana/.local/share/")},
            {std::nullopt, "/home/ana/", QStringLiteral("/home/ana/.local/share/")},
            {QByteArray(), "/home/ana", QStringLiteral("/home/ana/.local/share/")},
        },
        [&](const FolderCase& c) {
            Set("XDG_DATA_HOME", c.Variable);
            Set("HOME", c.Home);
        },
        rtl::LocalAppDataFolder);
}

TEST_F(FoldersEnvironment, VorlixRootComesFromTheSettingOrTheHomeFolder)
{
    // Same rules as for the data folder, with a different variable and a different folder under
    // home.
    ExpectFolders(
        {
            {QByteArray("/opt/vorlix"), "/h", QStringLiteral("/opt/vorlix/")},
            {QByteArray("/opt/vorlix/"), "/h", QStringLiteral("/opt/vorlix/")},
            {std::nullopt, "/home/ana", QStringLiteral("/home/ana/Vorlix/")},
            {QByteArray(), "/home/ana/", QStringLiteral("/home/ana/Vorlix/")},
        },
        [&](const FolderCase& c) {
            Set("VORLIX_ROOT", c.Variable);
            Set("HOME", c.Home);
        },
        rtl::VorlixRoot);
}

TEST(Folders, JoinPathUsesOneSlashBetweenThePieces)
{
    struct JoinCase {
        QString A;
        QString B;
        QString Expected;
    };
    // Slashes are trimmed only where the pieces meet, so the trailing one in "//b/" stays. For "/"
    // and "b" the head is trimmed to nothing and the joining slash restores the root. An empty
    // first piece returns the second without a leading slash, but still with its backslashes
    // turned; an empty second piece leaves "a/".
    const std::vector<JoinCase> cases = {
        {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a/b")},
        {QStringLiteral("a/"), QStringLiteral("b"), QStringLiteral("a/b")},
        {QStringLiteral("a/"), QStringLiteral("/b"), QStringLiteral("a/b")},
        {QStringLiteral("a//"), QStringLiteral("//b/"), QStringLiteral("a/b/")},
        {QStringLiteral("/datos/"), QStringLiteral("Tmp\\VNmFespo\\"),
         QStringLiteral("/datos/Tmp/VNmFespo/")},
        {QStringLiteral("C:\\Vorlix\\"), QStringLiteral("\\Version\\Textos.ini"),
         QStringLiteral("C:/Vorlix/Version/Textos.ini")},
        {QStringLiteral("/"), QStringLiteral("b"), QStringLiteral("/b")},
        {QString(), QStringLiteral("b\\c"), QStringLiteral("b/c")},
        {QStringLiteral("a"), QString(), QStringLiteral("a/")},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE((c.A + u'|' + c.B).toStdString());
        EXPECT_EQ(rtl::JoinPath(c.A, c.B), c.Expected);
    }
}

TEST(Folders, FileNamePartsSplitOnBothSeparators)
{
    struct PartsCase {
        QString Path;
        QString Name;
        QString Folder;
        QString Extension;
    };
    // Only a dot inside the file name counts. In "a.b/c" the name starts at index 4 and the last
    // dot is at 1, so there is no extension. "x.tar.gz" yields just ".gz", because the last dot is
    // used, and "a." yields a lone dot. Separators come back as they were written, unlike in
    // JoinPath.
    const std::vector<PartsCase> cases = {
        {QStringLiteral("C:\\Temp\\a.pdf"), QStringLiteral("a.pdf"), QStringLiteral("C:\\Temp\\"),
         QStringLiteral(".pdf")},
        {QStringLiteral("/srv/pdf/Liq 1.PDF"), QStringLiteral("Liq 1.PDF"), QStringLiteral("/srv/pdf/"),
         QStringLiteral(".PDF")},
        {QStringLiteral("dir\\sub/x.tar.gz"), QStringLiteral("x.tar.gz"), QStringLiteral("dir\\sub/"),
         QStringLiteral(".gz")},
        {QStringLiteral("a.b/c"), QStringLiteral("c"), QStringLiteral("a.b/"), QString()},
        {QStringLiteral("a.b\\c"), QStringLiteral("c"), QStringLiteral("a.b\\"), QString()},
        {QStringLiteral("sinext"), QStringLiteral("sinext"), QString(), QString()},
        {QStringLiteral("carpeta/"), QString(), QStringLiteral("carpeta/"), QString()},
        {QStringLiteral("a."), QStringLiteral("a."), QString(), QStringLiteral(".")},
        {QString(), QString(), QString(), QString()},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        EXPECT_EQ(rtl::ExtractFileName(c.Path), c.Name);
        EXPECT_EQ(rtl::ExtractFilePath(c.Path), c.Folder);
        EXPECT_EQ(rtl::ExtractFileExt(c.Path), c.Extension);
        // The two parts meet at the same index, so joining them must rebuild the path with nothing
        // lost or repeated.
        EXPECT_EQ(rtl::ExtractFilePath(c.Path) + rtl::ExtractFileName(c.Path), c.Path);
    }
}

TEST(Folders, ChangeFileExtReplacesOrAddsTheExtension)
{
    struct ChangeCase {
        QString Path;
        QString Extension;
        QString Expected;
    };
    // An empty extension removes the last one only, giving "x.tar" from "x.tar.gz". A dot in a
    // folder name is left alone: "a.b/c" has ".pdf" appended, not put in place of ".b/c".
    const std::vector<ChangeCase> cases = {
        {QStringLiteral("a.txt"), QStringLiteral(".pdf"), QStringLiteral("a.pdf")},
        {QStringLiteral("a"), QStringLiteral(".pdf"), QStringLiteral("a.pdf")},
        {QStringLiteral("x.tar.gz"), QString(), QStringLiteral("x.tar")},
        {QStringLiteral("a.b/c"), QStringLiteral(".pdf"), QStringLiteral("a.b/c.pdf")},
        {QStringLiteral("C:\\T.1\\a.txt"), QStringLiteral(".xml"), QStringLiteral("C:\\T.1\\a.xml")},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE((c.Path + u'|' + c.Extension).toStdString());
        EXPECT_EQ(rtl::ChangeFileExt(c.Path, c.Extension), c.Expected);
    }
}

TEST(Folders, ExistenceTellsFilesFromFolders)
{
    QTemporaryDir dir;
    // Stops here if the folder could not be made, since the later checks would then fail for an
    // unrelated reason.
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();

    // Each function must reject the other kind of entry, a missing name and an empty path.
    EXPECT_TRUE(rtl::FileExists(file));
    EXPECT_FALSE(rtl::FileExists(dir.path()));
    EXPECT_FALSE(rtl::FileExists(dir.filePath(QStringLiteral("falta.txt"))));
    EXPECT_FALSE(rtl::FileExists(QString()));
    EXPECT_TRUE(rtl::DirectoryExists(dir.path()));
    EXPECT_TRUE(rtl::DirectoryExists(dir.path() + u'/'));
    EXPECT_FALSE(rtl::DirectoryExists(file));
    EXPECT_FALSE(rtl::DirectoryExists(dir.filePath(QStringLiteral("falta"))));
    EXPECT_FALSE(rtl::DirectoryExists(QString()));
}

TEST(Folders, ForceDirectoriesCreatesTheMissingParents)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // JoinPath turns the backslashes into slashes first; on Linux a backslash is an ordinary name
    // character, so mkpath would otherwise create one oddly named folder instead of three nested
    // ones.
    const QString nested = rtl::JoinPath(dir.path(), QStringLiteral("Tmp\\VNmFespo\\pdf\\"));
    EXPECT_TRUE(rtl::ForceDirectories(nested));
    EXPECT_TRUE(rtl::DirectoryExists(nested));
    EXPECT_TRUE(rtl::ForceDirectories(nested)) << "an existing folder is fine";

    const QString file = dir.filePath(QStringLiteral("archivo"));
    QFile created(file);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    created.close();
    // A file blocks creation both when it has the requested name and when it stands where a parent
    // folder is needed.
    EXPECT_FALSE(rtl::ForceDirectories(file));
    EXPECT_FALSE(rtl::ForceDirectories(file + QStringLiteral("/debajo")));
    EXPECT_FALSE(rtl::ForceDirectories(QString()));
}

} // namespace
