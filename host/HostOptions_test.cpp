/*
 * Checks option parsing and the password lookup through the public functions, with real settings
 * and password files in a temporary folder. The fixture fixes the host folder and the date, so
 * expected paths and texts can be written out, and it clears the password variable before each
 * test. Failing input is checked by its complete Spanish message in most cases, so rewording a
 * message means changing it here too. Each password lookup has a file or a variable to answer it,
 * so no test waits at a terminal.
 */
#include "host/HostOptions.h"
#include "platform/rtl/Exception.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A fixed date keeps the expected version text constant. Its day cannot pass for a month, and its
// one-digit month shows the zero padding.
const QDate Today(2025, 6, 30);

// A folder for the settings and password files of one test, and the password variable of the
// environment put back when it is done.
class HostOptionsTest : public ::testing::Test {
protected:
    // The initializers save the variable before the body removes it. Two fields are needed because
    // a variable set to an empty text and one not set at all are restored differently.
    HostOptionsTest()
        : FHadPassword(qEnvironmentVariableIsSet("VORLIX_PASSWORD")), FSaved(qgetenv("VORLIX_PASSWORD"))
    {
        // Without this, a value from the developer's own shell could reach the tests.
        qunsetenv("VORLIX_PASSWORD");
    }
    ~HostOptionsTest() override
    {
        if (FHadPassword)
            qputenv("VORLIX_PASSWORD", FSaved);
        else
            qunsetenv("VORLIX_PASSWORD");
    }

    // Creates the folders in `name` as needed, as for "conf/host.ini", and returns the full path.
    // The file is closed when the function returns, so its content is on disk before the parser
    // opens it.
    QString Write(const QString& name, const QByteArray& content) const
    {
        QFile file(FDir.filePath(name));
        QDir().mkpath(QFileInfo(file).path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // Parses with the settings file `settings` holds, when it holds one.
    host::THostOptions Parse(QStringList arguments,
                             const std::optional<QByteArray>& settings = std::nullopt) const
    {
        // The option goes at the end, so a case whose last option lacks its value must come
        // without settings: a trailing "--module" would take "--settings" as its value.
        if (settings)
            arguments << QStringLiteral("--settings") << Write(QStringLiteral("conf/host.ini"), *settings);
        return host::ParseHostOptions(arguments, QStringLiteral("/opt/vorlix/host"), Today);
    }

    // Only builds the path; nothing is created, which lets a test name a file that does not exist.
    QString InDir(const QString& name) const { return FDir.filePath(name); }

    // The folder and the files in it are removed when the fixture is destroyed.
    QTemporaryDir FDir;

private:
    bool FHadPassword;
    QByteArray FSaved;
};

// Gives just the two required options, one in the "--name value" form and one as "--name=value",
// so both forms are covered and everything else shows its default.
TEST_F(HostOptionsTest, DefaultsGiveTheNineValuesAndTheServerOfThisProcess)
{
    const host::THostOptions options =
        Parse({QStringLiteral("--user"), QStringLiteral("ADMIN"), QStringLiteral("--company=12")});
    const host::TSessionValues& session = options.Session;
    EXPECT_EQ(session.Reserved, QString());
    EXPECT_EQ(session.Protocol, QStringLiteral("DCOM"));
    EXPECT_EQ(session.Alias, QStringLiteral("VORLIX"));
    EXPECT_EQ(session.Server, QString()) << "the server set-up gives it";
    EXPECT_EQ(session.User, QStringLiteral("ADMIN"));
    EXPECT_EQ(session.Password, QString()) << "never from the command line";
    EXPECT_EQ(session.Company, QStringLiteral("12"));
    EXPECT_EQ(session.ProcessLine, QString());
    EXPECT_EQ(session.VersionAndDate, QStringLiteral("25.0.11.51;30/06/2025"));
    EXPECT_EQ(options.Company, 12);
    EXPECT_EQ(options.Server.Address, QString());
    // The default database is resolved against the working folder of the test process, not the
    // host folder.
    EXPECT_EQ(options.Server.DatabasePath, QFileInfo(QStringLiteral("payroll.sqlite")).absoluteFilePath());
    EXPECT_FALSE(options.Server.CreateDemo);
    // The ".." is resolved in the text alone, so /opt/vorlix need not exist.
    EXPECT_EQ(options.ModulePath, QStringLiteral("/opt/vorlix/module/CNmFespo.yzvm"));
    EXPECT_EQ(options.BatchScript, QString());
    EXPECT_FALSE(options.Help);
}

TEST_F(HostOptionsTest, TheCommandLineWinsOverTheSettingsFile)
{
    // The [Otra] section repeats Usuario to show that only [Sesion] is read. Parametros carries
    // spaces, quotes and an equals sign, which must come through unchanged.
    const QByteArray settings = "[Sesion]\nProtocolo=TCP\nAlias=NOMINA\nUsuario=REVISOR1\nEmpresa=3\n"
                                "Parametros=SQL \"AND COD_EMPL = 5\"\nBaseDatos=datos/nomina.sqlite\n"
                                "Modulo=../lib/CNmFespo.yzvm\n[Otra]\nUsuario=NADIE\n";
    const host::THostOptions fromFile = Parse({}, settings);
    EXPECT_EQ(fromFile.Session.Protocol, QStringLiteral("TCP"));
    EXPECT_EQ(fromFile.Session.Alias, QStringLiteral("NOMINA"));
    EXPECT_EQ(fromFile.Session.User, QStringLiteral("REVISOR1"));
    EXPECT_EQ(fromFile.Company, 3);
    EXPECT_EQ(fromFile.Session.ProcessLine, QStringLiteral("SQL \"AND COD_EMPL = 5\""));
    // The settings file lies in conf, so "datos/nomina.sqlite" falls below conf, while
    // "../lib/CNmFespo.yzvm" on the module climbs out of it to lib.
    EXPECT_EQ(fromFile.Server.DatabasePath, InDir(QStringLiteral("conf/datos/nomina.sqlite")))
        << "relative to the settings file";
    EXPECT_EQ(fromFile.ModulePath, InDir(QStringLiteral("lib/CNmFespo.yzvm")));

    // Parses again with the same settings, replacing some values and leaving Alias out, so one
    // result shows both sources at work.
    const host::THostOptions overridden =
        Parse({QStringLiteral("--protocol"), QStringLiteral("DCOM"), QStringLiteral("--user"),
               QStringLiteral("ADMIN"), QStringLiteral("--company"), QStringLiteral("7"),
               QStringLiteral("--params="), QStringLiteral("--module"), QStringLiteral("otro.yzvm")},
              settings);
    EXPECT_EQ(overridden.Session.Protocol, QStringLiteral("DCOM"));
    EXPECT_EQ(overridden.Session.Alias, QStringLiteral("NOMINA"));
    EXPECT_EQ(overridden.Session.User, QStringLiteral("ADMIN"));
    EXPECT_EQ(overridden.Company, 7);
    EXPECT_EQ(overridden.Session.ProcessLine, QString()) << "an empty option still wins";
    EXPECT_EQ(overridden.ModulePath, QFileInfo(QStringLiteral("otro.yzvm")).absoluteFilePath())
        << "relative to the working folder";
}

TEST_F(HostOptionsTest, TheServerIsOverTcpOrInThisProcess)
{
    // An empty Address expects the server of this process. Name only labels the case in a failure.
    struct TCase {
        const char* Name;
        QStringList Arguments;
        std::optional<QByteArray> Settings;
        QString Address;
        bool CreateDemo;
        int Employees;
    };
    const QStringList login{QStringLiteral("--user=ADMIN"), QStringLiteral("--company=1")};
    // The third case is the subtle one: Servidor is in the settings file, yet --database on the
    // command line selects the local server without an error. Giving --server itself beside
    // --database would raise.
    const std::vector<TCase> cases{
        {"option", login + QStringList{QStringLiteral("--server"), QStringLiteral("127.0.0.1:47100")},
         std::nullopt, QStringLiteral("127.0.0.1:47100"), false, 10},
        {"settings", login, QByteArray("[Sesion]\nServidor=nomina.local:9000\n"),
         QStringLiteral("nomina.local:9000"), false, 10},
        {"a database option hides the settings' server",
         login + QStringList{QStringLiteral("--database"), QStringLiteral("x.sqlite")},
         QByteArray("[Sesion]\nServidor=nomina.local:9000\n"), QString(), false, 10},
        {"demo",
         login + QStringList{QStringLiteral("--create-demo"), QStringLiteral("--employees"),
                             QStringLiteral("25")},
         std::nullopt, QString(), true, 25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const host::TServerChoice choice = Parse(c.Arguments, c.Settings).Server;
        EXPECT_EQ(choice.Address, c.Address);
        // Exactly one of the two must be filled: a TCP address leaves the database path empty, and
        // the local server has a path even when none was given.
        EXPECT_EQ(choice.DatabasePath.isEmpty(), !c.Address.isEmpty());
        EXPECT_EQ(choice.CreateDemo, c.CreateDemo);
        EXPECT_EQ(choice.Employees, c.Employees);
    }
}

// Neither call names a user or a company, which would raise without the help option.
TEST_F(HostOptionsTest, HelpNeedsNothingElse)
{
    EXPECT_TRUE(Parse({QStringLiteral("--help")}).Help);
    EXPECT_TRUE(Parse({QStringLiteral("-h")}).Help);
}

TEST_F(HostOptionsTest, WrongCommandLinesAreSpanishErrors)
{
    // Message is the whole expected text, including the option or value it quotes.
    struct TCase {
        QStringList Arguments;
        std::optional<QByteArray> Settings;
        QString Message;
    };
    // Supplies the required values, so a case fails for its own reason and not for a missing user
    // or company.
    const QStringList login{QStringLiteral("--user=ADMIN"), QStringLiteral("--company=1")};
    // Each case breaks one rule. A blank Empresa is reported as missing and not as a wrong number,
    // because it is trimmed first; port 70000 is a number but lies above 65535; and "--batch=" is
    // refused although an empty "--params=" is allowed.
    const std::vector<TCase> cases{
        {login + QStringList{QStringLiteral("--colour")}, std::nullopt,
         QStringLiteral("Opción desconocida: --colour")},
        {login + QStringList{QStringLiteral("extra")}, std::nullopt,
         QStringLiteral("Argumento inesperado: 'extra'")},
        {login + QStringList{QStringLiteral("--module")}, std::nullopt,
         QStringLiteral("La opción --module necesita un valor")},
        {login + QStringList{QStringLiteral("--create-demo=si")}, std::nullopt,
         QStringLiteral("La opción --create-demo no lleva valor")},
        {{QStringLiteral("--company=1")},
         std::nullopt,
         QStringLiteral("Falta el usuario: use --user o la clave Usuario de [Sesion]")},
        {{QStringLiteral("--user=ADMIN")},
         QByteArray("[Sesion]\nEmpresa=  \n"),
         QStringLiteral("Falta la empresa: use --company o la clave Empresa de [Sesion]")},
        {{QStringLiteral("--user=ADMIN"), QStringLiteral("--company=uno")},
         std::nullopt,
         QStringLiteral("La empresa 'uno' no es un número entero")},
        {{QStringLiteral("--user=ADMIN")},
         QByteArray("[Sesion]\nEmpresa=1.5\n"),
         QStringLiteral("La empresa '1.5' no es un número entero")},
        {login + QStringList{QStringLiteral("--server=servidor")}, std::nullopt,
         QStringLiteral("La dirección 'servidor' no tiene la forma servidor:puerto")},
        {login, QByteArray("[Sesion]\nServidor=servidor:70000\n"),
         QStringLiteral("La dirección 'servidor:70000' no tiene la forma servidor:puerto")},
        {login + QStringList{QStringLiteral("--server=a:1"), QStringLiteral("--create-demo")}, std::nullopt,
         QStringLiteral("La opción --server no se combina con --database, --create-demo ni --employees")},
        {login + QStringList{QStringLiteral("--employees=0")}, std::nullopt,
         QStringLiteral("El número de empleados '0' no es un entero positivo")},
        {login + QStringList{QStringLiteral("--batch=")}, std::nullopt,
         QStringLiteral("La opción --batch necesita un guion")},
        {login + QStringList{QStringLiteral("--settings=/no/existe.ini")}, std::nullopt,
         QStringLiteral("No se encontró el archivo de configuración '/no/existe.ini'")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
        try {
            Parse(c.Arguments, c.Settings);
            // Reached only when nothing was raised. It records the failure and lets the loop go on
            // to the next case.
            ADD_FAILURE() << "parsed";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
}

TEST_F(HostOptionsTest, APasswordOnTheCommandLineIsRefusedWithoutRepeatingIt)
{
    // The second form matters because the password is then an argument of its own, which the
    // message for unexpected arguments would quote if parsing went on.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("--password=secreto")},
          QStringList{QStringLiteral("--password"), QStringLiteral("secreto")}}) {
        try {
            Parse(arguments);
            ADD_FAILURE() << "parsed";
        } catch (const rtl::Exception& e) {
            // Only the start is compared, since the rest is advice on the other ways to give the
            // password.
            EXPECT_TRUE(
                e.Message().startsWith(QStringLiteral("La contraseña no se da en la línea de órdenes")));
            EXPECT_FALSE(e.Message().contains(QStringLiteral("secreto")));
        }
    }
}

TEST_F(HostOptionsTest, ThePasswordComesFromItsFileElseFromTheEnvironment)
{
    // The space before the line end must survive while "\r\n" goes, and the second line must be
    // ignored.
    const QString file = Write(QStringLiteral("clave"), "con espacios \r\nsegunda línea\n");
    // The first line is empty but the second is not, to show that the reader does not move on to a
    // later line.
    const QString empty = Write(QStringLiteral("vacia"), "\nsegunda\n");
    EXPECT_EQ(host::ReadPassword(file, QStringLiteral("ADMIN")), QStringLiteral("con espacios "));
    // The fixture's destructor undoes this, so the value does not leak into other tests.
    qputenv("VORLIX_PASSWORD", "del-entorno");
    EXPECT_EQ(host::ReadPassword(file, QStringLiteral("ADMIN")), QStringLiteral("con espacios "))
        << "the file wins";
    // An empty path stands for no password file, which lets the variable answer.
    EXPECT_EQ(host::ReadPassword({}, QStringLiteral("ADMIN")), QStringLiteral("del-entorno"));

    const std::vector<std::pair<QString, QString>> failures{
        {InDir(QStringLiteral("no-existe")), QStringLiteral("No se pudo leer el archivo de contraseña '%1'")
                                                 .arg(InDir(QStringLiteral("no-existe")))},
        {empty, QStringLiteral("La primera línea del archivo de contraseña '%1' está vacía").arg(empty)},
    };
    // VORLIX_PASSWORD is still set here, so these cases also show that an unreadable or empty
    // password file raises instead of falling back to the environment.
    for (const auto& [path, message] : failures) {
        SCOPED_TRACE(path.toStdString());
        try {
            host::ReadPassword(path, QStringLiteral("ADMIN"));
            ADD_FAILURE() << "read";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    }
}

} // namespace
