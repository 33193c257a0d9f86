/*
 * Checks the path, opening and text-writing helpers against a real temporary folder. The fixture
 * points XDG_DATA_HOME at that folder, so paths under the local data folder resolve inside it and
 * the results can be compared as full paths and exact bytes. Tables of cases drive most tests,
 * with SCOPED_TRACE naming the case that failed. NormalizarRuta is tested without the fixture,
 * since only its returned text is compared.
 */
#include "library/folder_file_helpers.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedEnvironment.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

QString S(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// An unreadable file gives a marker text instead of empty bytes, so it cannot pass for an empty
// file in a comparison.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no se pudo leer)");
}

// A failed ASSERT leaves only this helper, not the calling test. The bytes are on disk on return,
// because the QFile closes when it goes out of scope.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Answers the message of an rtl::Exception, or a marker text when nothing is raised, so one
// comparison checks both that it was raised and what it says. Exceptions of other types pass
// through and fail the test.
template <class Call> std::string MessageOf(Call call)
{
    try {
        call();
    } catch (const rtl::Exception& e) {
        return e.Message().toStdString();
    }
    return "(sin excepción)";
}

// A local application-data folder of its own (XDG_DATA_HOME), with the environment put back afterwards.
class CarpetasLocales : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a valid folder.
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        SetEnvironment("XDG_DATA_HOME", QFile::encodeName(FTemp.path()));
    }

    // Tests call this again to move the data folder or to extend PATH.
    void SetEnvironment(const char* name, const QByteArray& value) { FEnvironment.Set(name, value); }

    // The local application-data folder, ending with "/".
    QString Root() const { return FTemp.path() + u'/'; }

    QTemporaryDir FTemp;

private:
    // Declared after FTemp and so destroyed first: the environment is restored before the folder
    // it names is deleted.
    testing_support::ScopedEnvironment FEnvironment;
};

// ---- Folders --------------------------------------------------------------------------------------------

TEST_F(CarpetasLocales, CarpetaEspecialIsTheLocalDataFolderOnly)
{
    EXPECT_EQ(CarpetaEspecial(CSIDL_LOCAL_APPDATA, false), Root());

    // Two missing levels: asking without creation only answers the path, and asking with it must
    // create both.
    const QString missing = FTemp.filePath(QStringLiteral("nueva/datos"));
    SetEnvironment("XDG_DATA_HOME", QFile::encodeName(missing));
    EXPECT_EQ(CarpetaEspecial(CSIDL_LOCAL_APPDATA, false), missing + u'/');
    EXPECT_FALSE(QFileInfo(missing).isDir());
    CarpetaEspecial(CSIDL_LOCAL_APPDATA, true);
    EXPECT_TRUE(QFileInfo(missing).isDir());

    EXPECT_EQ(MessageOf([] { CarpetaEspecial(5, false); }), "Carpeta especial 5 no disponible");
}

// Producto chooses RutaProducto over RutaDatosLocales; UnderRoot is the expected path after
// Root().
struct LocalPathCase {
    const char* SubRuta;
    bool Producto;
    const char* UnderRoot;
};

TEST_F(CarpetasLocales, RutaDatosLocalesAndRutaProductoJoinAndNormalise)
{
    // A leading "\" adds no second separator, because the folder already ends with "/" and the run
    // is made one. A trailing "\" stays as "/", so "Wrk\" is still a folder path.
    const std::vector<LocalPathCase> cases = {
        {"\\Selvanorte\\Vorlix\\Tmp\\VNmFespo\\firma.png", false, "Selvanorte/Vorlix/Tmp/VNmFespo/firma.png"},
        {"", false, ""},
        {"Wrk\\", false, "Wrk/"},
        {"", true, "Selvanorte/Vorlix/"},
        {"Tmp\\", true, "Selvanorte/Vorlix/Tmp/"},
        {"\\Tmp\\VNmFespo\\MailLog.txt", true, "Selvanorte/Vorlix/Tmp/VNmFespo/MailLog.txt"},
    };
    for (const LocalPathCase& c : cases) {
        SCOPED_TRACE(c.SubRuta);
        const QString path =
            c.Producto ? RutaProducto(S(c.SubRuta), false) : RutaDatosLocales(S(c.SubRuta), false);
        EXPECT_EQ(path, Root() + S(c.UnderRoot));
    }
}

TEST_F(CarpetasLocales, CreatesTheParentFolderOnlyWhenAskedAndIgnoresAFailure)
{
    // Without creation not even the first level, "A", may appear. With it, "A/B" is made but the
    // file itself is not.
    const QString path = RutaDatosLocales(QStringLiteral("\\A\\B\\x.txt"), false);
    EXPECT_FALSE(QFileInfo::exists(FTemp.filePath(QStringLiteral("A"))));
    EXPECT_EQ(RutaDatosLocales(QStringLiteral("\\A\\B\\x.txt"), true), path);
    EXPECT_TRUE(QFileInfo(FTemp.filePath(QStringLiteral("A/B"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(path));

    // A regular file where a folder should be.
    WriteBytes(FTemp.filePath(QStringLiteral("archivo")), "x");
    // No folder can be created below a regular file, yet the path is still answered as if it had
    // been.
    SetEnvironment("XDG_DATA_HOME", QFile::encodeName(FTemp.filePath(QStringLiteral("archivo"))));
    EXPECT_EQ(RutaProducto(QStringLiteral("Tmp\\"), true),
              FTemp.filePath(QStringLiteral("archivo/Selvanorte/Vorlix/Tmp/")));
}

struct NormaliseCase {
    const char* Path;
    const char* Expected;
};

TEST(NormalizarRuta, SingleSeparatorsInTheFolderPart)
{
    // In "///a/x" the run of three shrinks to the two that a network path may keep, while runs
    // further on shrink to one. Blanks are trimmed from the folder part only: "  /a/b/x.txt" loses
    // its own, but the file name " b.txt " keeps both.
    const std::vector<NormaliseCase> cases = {
        {"/home/u//datos/x.txt", "/home/u/datos/x.txt"},
        {"/a///b//", "/a/b/"},
        {"//servidor/comp//x.txt", "//servidor/comp/x.txt"},
        {"\\\\servidor\\comp\\x.txt", "//servidor/comp/x.txt"},
        {"///a/x", "//a/x"},
        {"C:\\Datos\\\\x.txt", "C:/Datos/x.txt"},
        {"  /a/b/x.txt", "/a/b/x.txt"},
        {"/a/ b.txt ", "/a/ b.txt "},
        {"x.txt", "x.txt"},
        {"rel//x.txt", "rel/x.txt"},
        {"", ""},
    };
    for (const NormaliseCase& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(NormalizarRuta(S(c.Path)), S(c.Expected));
    }
}

// ---- Opening files --------------------------------------------------------------------------------------

// The desktop opener replaced by a script that records its arguments, one a line.
TEST_F(CarpetasLocales, AbrirArchivoHandsAnExistingFileToTheOpenerAsOneArgument)
{
    const QString bin = FTemp.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString record = FTemp.filePath(QStringLiteral("abiertos.txt"));
    const QString opener = bin + QStringLiteral("/xdg-open");
    // The quoted "$@" keeps each argument whole and ">>" adds a line for each, so a name split
    // into several arguments would show as extra lines.
    WriteBytes(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                           QFile::encodeName(record) + "'; done\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The script's folder goes first in PATH so that it is found before an installed xdg-open; the
    // old PATH stays for the other programs.
    SetEnvironment("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));

    // Blanks, "$( )" and ";" have a meaning to a shell, so the recorded name matches only if it
    // was passed on literally.
    const QString file = FTemp.filePath(QStringLiteral("traza $(touch inyectado); 1.txt"));
    WriteBytes(file, "traza");
    // The missing file must leave no line, so the two expected lines come from the calls with
    // either value of the editor flag.
    AbrirArchivo(FTemp.filePath(QStringLiteral("no existe.txt")), false);
    AbrirArchivo(file, true);
    AbrirArchivo(file, false);

    const QByteArray expected = QFile::encodeName(file) + '\n' + QFile::encodeName(file) + '\n';
    // The opener may still be running when AbrirArchivo returns, so the record is polled every 20
    // ms for up to 20 seconds, ending as soon as it matches.
    QDeadlineTimer deadline(20000);
    while (ReadBytes(record) != expected && !deadline.hasExpired())
        QThread::msleep(20);
    EXPECT_EQ(ReadBytes(record), expected);
    EXPECT_FALSE(QFileInfo::exists(FTemp.filePath(QStringLiteral("inyectado"))));
}

// ---- Writing text files ---------------------------------------------------------------------------------

struct PlaceCase {
    const char* Archivo;
    bool EnProducto;
    const char* UnderRoot;
};

TEST_F(CarpetasLocales, GuardarTextoEnArchivoPlacesTheFile)
{
    // The same bare name lands in "Tmp" or directly in the product folder depending on EnProducto.
    // A leading "\" makes no difference there: both "Trazas" cases end in the same file.
    const std::vector<PlaceCase> cases = {
        {"log.txt", false, "Selvanorte/Vorlix/Tmp/log.txt"},
        {"log.txt", true, "Selvanorte/Vorlix/log.txt"},
        {"\\Trazas\\log.txt", true, "Selvanorte/Vorlix/Trazas/log.txt"},
        {"Trazas/log.txt", true, "Selvanorte/Vorlix/Trazas/log.txt"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.Archivo);
        const QString path =
            GuardarTextoEnArchivo(QStringLiteral("x"), S(c.Archivo), false, c.EnProducto, true);
        EXPECT_EQ(path, Root() + S(c.UnderRoot));
        EXPECT_EQ(ReadBytes(path), "x\r\n");
    }

    // A path with its own folder is used where it stands, outside the product folder, but still
    // normalised and with its missing folders created.
    const QString own = FTemp.path() + QStringLiteral("/otra//carpeta/x.txt");
    EXPECT_EQ(GuardarTextoEnArchivo(QStringLiteral("x"), own, false, false, true),
              FTemp.filePath(QStringLiteral("otra/carpeta/x.txt")));
    EXPECT_TRUE(QFileInfo::exists(FTemp.filePath(QStringLiteral("otra/carpeta/x.txt"))));
}

// Anterior and Bytes are raw bytes, so they can hold Latin-1 text, whereas Texto is read as UTF-8.
struct ContentCase {
    const char* Anterior; // nullptr: no former file
    const char* Texto;
    bool Agregar;
    bool UTF8;
    QByteArray Bytes;
};

TEST_F(CarpetasLocales, GuardarTextoEnArchivoWritesLinesEndedByCrLf)
{
    // A lone CR, a lone LF and CR LF each end one line, and a final break adds no empty one:
    // "a\rb\r\n" gives two lines. Appending "tres" to "uno\ndos" puts one empty line between them,
    // but an empty former file gets none. The former bytes are read in the encoding being written,
    // so 0xF1 is "ñ" without UTF8, and a UTF-8 byte order mark is dropped.
    const std::vector<ContentCase> cases = {
        {nullptr, "uno\ndos", false, true, "uno\r\ndos\r\n"},
        {nullptr, "a\rb\r\n", false, true, "a\r\nb\r\n"},
        {nullptr, "", false, true, ""},
        {nullptr, "año", false, true, "a\xc3\xb1o\r\n"},
        {nullptr, "año", false, false, "a\xf1o\r\n"},
        // Without append the former file is replaced whole.
        {"uno\ndos\ntres\n", "nuevo", false, true, "nuevo\r\n"},
        {"uno\ndos", "tres", true, true, "uno\r\ndos\r\n\r\ntres\r\n"},
        {"", "tres", true, true, "tres\r\n"},
        {nullptr, "tres", true, true, "tres\r\n"},
        {"año", "más", true, true, "a\xc3\xb1o\r\n\r\nm\xc3\xa1s\r\n"},
        {"a\xf1o", "más", true, false, "a\xf1o\r\n\r\nm\xe1s\r\n"},
        {"\xef\xbb\xbf"
         "uno",
         "dos", true, true, "uno\r\n\r\ndos\r\n"},
    };
    const QString path = FTemp.filePath(QStringLiteral("salida/texto.txt"));
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Texto << (c.Agregar ? " agregar" : "") << (c.UTF8 ? " utf8" : ""));
        // Each case starts without the folder; otherwise the previous case's file would count as
        // the former one.
        QDir(FTemp.filePath(QStringLiteral("salida"))).removeRecursively();
        // Null means no file at all, while "" creates an empty one; the two are separate cases for
        // appending.
        if (c.Anterior) {
            ASSERT_TRUE(QDir().mkpath(FTemp.filePath(QStringLiteral("salida"))));
            WriteBytes(path, c.Anterior);
        }
        EXPECT_EQ(GuardarTextoEnArchivo(S(c.Texto), path, c.Agregar, false, c.UTF8), path);
        EXPECT_EQ(ReadBytes(path), c.Bytes);
        // The new file took the old one's place; nothing was left beside it.
        EXPECT_EQ(QDir(FTemp.filePath(QStringLiteral("salida"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("texto.txt")});
    }
}

TEST_F(CarpetasLocales, GuardarTextoEnArchivoRaisesWhenTheFolderCannotBeCreated)
{
    // A regular file stands where the folder "archivo" would be needed, so creating "archivo/sub"
    // fails. The message names that folder with its final "/" and then the whole file path.
    WriteBytes(FTemp.filePath(QStringLiteral("archivo")), "x");
    const QString path = FTemp.filePath(QStringLiteral("archivo/sub/texto.txt"));
    EXPECT_EQ(MessageOf([&] { GuardarTextoEnArchivo(QStringLiteral("x"), path, false, false, true); }),
              QStringLiteral("No se pudo crear la carpeta %1 para guardar el archivo %2")
                  .arg(FTemp.filePath(QStringLiteral("archivo/sub/")), path)
                  .toStdString());
}

} // namespace
