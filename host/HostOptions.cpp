/*
 * Turns the host's arguments and an optional settings file into one THostOptions, builds the usage
 * text and obtains the session's password. A single table of options drives the splitting of
 * arguments, the lookup of settings keys and the usage text, so the three agree on names. Parsing
 * first splits the arguments into a map, then opens the settings file which that map may name, and
 * only then resolves values one by one. Wrong input leaves as rtl::Exception with a Spanish
 * message meant for the user. The password takes a separate path, from a file, the environment or
 * the terminal, and is not stored in the options.
 */
#include "host/HostOptions.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <map>
#include <optional>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace host {
namespace {

const QString SettingsSection = QStringLiteral("Sesion");

// One row of the option table. An empty ValueName makes the option a plain switch: "--create-demo"
// is accepted and "--create-demo=si" is refused.
struct TOptionSpec {
    QString Name;
    // The key of the settings file that gives the same value; empty when only the command line does.
    QString SettingsKey;
    // The placeholder of the value in the usage text; empty for an option without a value.
    QString ValueName;
    QString Description;
};

// The table is built on the first call and lives until the process ends, so the pointers FindSpec
// hands out stay valid. Its order is the order of the usage text. A new row makes an option
// accepted and listed, but it has no effect until ParseHostOptions or ServerChoice reads it.
const std::vector<TOptionSpec>& OptionSpecs()
{
    static const std::vector<TOptionSpec> specs{
        {QStringLiteral("settings"),
         {},
         QStringLiteral("archivo"),
         QStringLiteral("Archivo de configuración; sus valores van en la sección [Sesion].")},
        {QStringLiteral("user"), QStringLiteral("Usuario"), QStringLiteral("usuario"),
         QStringLiteral("Usuario de la sesión.")},
        {QStringLiteral("company"), QStringLiteral("Empresa"), QStringLiteral("código"),
         QStringLiteral("Empresa de la sesión, un número entero.")},
        {QStringLiteral("password-file"),
         {},
         QStringLiteral("archivo"),
         QStringLiteral("Archivo cuya primera línea es la contraseña; sin él, la variable VORLIX_PASSWORD o "
                        "se pregunta en la terminal.")},
        {QStringLiteral("protocol"), QStringLiteral("Protocolo"), QStringLiteral("protocolo"),
         QStringLiteral("Protocolo de la conexión (por omisión DCOM).")},
        {QStringLiteral("alias"), QStringLiteral("Alias"), QStringLiteral("alias"),
         QStringLiteral("Alias de la conexión (por omisión VORLIX).")},
        {QStringLiteral("params"), QStringLiteral("Parametros"), QStringLiteral("línea"),
         QStringLiteral("Línea de parámetros del proceso.")},
        {QStringLiteral("database"), QStringLiteral("BaseDatos"), QStringLiteral("archivo"),
         QStringLiteral(
             "Base de datos de nómina del servidor de este proceso (por omisión payroll.sqlite).")},
        {QStringLiteral("create-demo"),
         {},
         {},
         QStringLiteral("Crea la base de datos de demostración cuando el archivo no existe.")},
        {QStringLiteral("employees"),
         {},
         QStringLiteral("n"),
         QStringLiteral("Empleados de la base de datos de demostración (por omisión 10).")},
        {QStringLiteral("server"), QStringLiteral("Servidor"), QStringLiteral("servidor:puerto"),
         QStringLiteral("Servidor de aplicaciones por TCP, en lugar del de este proceso.")},
        {QStringLiteral("module"), QStringLiteral("Modulo"), QStringLiteral("archivo"),
         QStringLiteral("Biblioteca del módulo (por omisión ../module/CNmFespo.yzvm junto al programa).")},
        {QStringLiteral("batch"),
         {},
         QStringLiteral("guion"),
         QStringLiteral(
             "Modo por lotes: ejecuta el guion (\"-\": la entrada estándar) sin mostrar la ventana.")},
        {QStringLiteral("help"), {}, {}, QStringLiteral("Muestra esta ayuda.")},
    };
    return specs;
}

// Matches the exact name, without the dashes and with case respected; null means unknown.
// SplitArguments turns null into an error, while TSources uses the result directly, so the names
// asked of TSources must be in the table.
const TOptionSpec* FindSpec(const QString& name)
{
    for (const TOptionSpec& option : OptionSpecs()) {
        if (option.Name == name)
            return &option;
    }
    return nullptr;
}

// The options of the command line by name; an option without a value maps to an empty text.
std::map<QString, QString> SplitArguments(const QStringList& arguments)
{
    std::map<QString, QString> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QStringLiteral("-h")) {
            // Indexing the map is enough to insert the key with an empty text; being present is
            // what marks a switch as given.
            given[QStringLiteral("help")];
            continue;
        }
        // A bare "--" has no name and is refused here along with words that lack the dashes. A
        // lone "-" is accepted only as the value of an option, as in "--batch -", because the
        // value is consumed further down without passing this check.
        if (!argument.startsWith(QStringLiteral("--")) || argument.size() == 2)
            throw rtl::Exception(QStringLiteral("Argumento inesperado: '%1'").arg(argument));
        const qsizetype equals = argument.indexOf(u'=');
        // For "--company=12" the equals sign is at 9, so 7 characters from position 2 give
        // "company". Without an equals sign the length -1 takes the whole rest.
        const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
        // Tested before the table lookup, so the user learns the accepted ways instead of reading
        // "unknown option". Throwing here also stops before the next argument, which may be the
        // password itself and would otherwise be quoted as unexpected.
        if (name == QStringLiteral("password"))
            throw rtl::Exception(
                QStringLiteral("La contraseña no se da en la línea de órdenes: use --password-file, "
                               "la variable VORLIX_PASSWORD o escríbala cuando se pida"));
        const TOptionSpec* option = FindSpec(name);
        if (!option)
            throw rtl::Exception(QStringLiteral("Opción desconocida: --%1").arg(name));
        if (option->ValueName.isEmpty()) {
            if (equals >= 0)
                throw rtl::Exception(QStringLiteral("La opción --%1 no lleva valor").arg(name));
            given[name];
        } else if (equals >= 0) {
            // Only the first equals sign separates, so "--params=A=B" gives "A=B", and "--params="
            // gives an empty text that still counts as given. A repeated option keeps its last
            // value.
            given[name] = argument.mid(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as it stands, even when it starts with dashes, and the
            // increment keeps the loop from reading it again as an option.
            given[name] = arguments[++i];
        } else {
            throw rtl::Exception(QStringLiteral("La opción --%1 necesita un valor").arg(name));
        }
    }
    return given;
}

// The values of the command line over those of the settings file.
class TSources {
public:
    // Opens the settings file at once when --settings was given; otherwise FSettings stays empty
    // and only the command line answers. The parameter has been moved from by the time the body
    // runs, so the lookup goes through FGiven.
    explicit TSources(std::map<QString, QString> given) : FGiven(std::move(given))
    {
        const auto settings = FGiven.find(QStringLiteral("settings"));
        if (settings == FGiven.end())
            return;
        const QFileInfo file(settings->second);
        // A folder fails this test just as a missing file does.
        if (!file.isFile())
            throw rtl::Exception(
                QStringLiteral("No se encontró el archivo de configuración '%1'").arg(settings->second));
        FSettings.emplace(file.absoluteFilePath());
        FSettingsFolder = file.absoluteDir();
    }

    // True only for the command line; a value from the settings file does not count. Path and
    // ServerChoice depend on that distinction.
    bool Given(const QString& name) const { return FGiven.count(name) != 0; }

    // The value of the option, else of its settings key.
    std::optional<QString> Value(const QString& name) const
    {
        // Presence decides, not content: "--params=" hides a Parametros key of the settings file.
        if (const auto given = FGiven.find(name); given != FGiven.end())
            return given->second;
        const QString& key = FindSpec(name)->SettingsKey;
        // Asking for the key first keeps a missing one as nullopt, which lets the caller apply its
        // own default.
        if (FSettings && !key.isEmpty() && FSettings->ValueExists(SettingsSection, key))
            return FSettings->ReadString(SettingsSection, key, {});
        return std::nullopt;
    }

    QString Value(const QString& name, const QString& defaultValue) const
    {
        // The default replaces only an absent value; an option given as empty stays empty.
        return Value(name).value_or(defaultValue);
    }

    // A file name as an absolute path: a relative one of the settings file is taken from its folder.
    std::optional<QString> Path(const QString& name) const
    {
        const std::optional<QString> value = Value(name);
        if (!value)
            return std::nullopt;
        // A value that was not given on the command line can only come from the settings file, so
        // FSettingsFolder is set whenever it is used. Cleaning removes the "..": "../lib/x" in a
        // file of /a/conf becomes /a/lib/x.
        return QDir::cleanPath(Given(name) ? QFileInfo(*value).absoluteFilePath()
                                           : FSettingsFolder.absoluteFilePath(*value));
    }

    // A value of only blanks counts as missing, and the result is trimmed. The message quotes the
    // settings key, so this suits options that have one, as user and company do.
    QString Required(const QString& name, const QString& what) const
    {
        const QString value = Value(name, {}).trimmed();
        if (value.isEmpty())
            throw rtl::Exception(QStringLiteral("Falta %1: use --%2 o la clave %3 de [%4]")
                                     .arg(what, name, FindSpec(name)->SettingsKey, SettingsSection));
        return value;
    }

private:
    std::map<QString, QString> FGiven;
    std::optional<rtl::TIniFile> FSettings;
    QDir FSettingsFolder;
};

// Refuses an empty text, "1.5" and numbers beyond the range of int; zero and negative numbers
// pass.
std::int32_t CompanyNumber(const QString& text)
{
    bool valid = false;
    const int company = text.toInt(&valid);
    if (!valid)
        throw rtl::Exception(QStringLiteral("La empresa '%1' no es un número entero").arg(text));
    return company;
}

int EmployeeCount(const QString& text)
{
    bool valid = false;
    const int count = text.trimmed().toInt(&valid);
    if (!valid || count <= 0)
        throw rtl::Exception(
            QStringLiteral("El número de empleados '%1' no es un entero positivo").arg(text));
    return count;
}

// Splits at the last colon and wants something before it: "servidor" and ":9000" both leave the
// port at 0 and are refused, as is port 70000. The text itself is returned unchanged.
QString ServerAddress(const QString& text)
{
    const qsizetype colon = text.lastIndexOf(u':');
    bool validPort = false;
    const uint port = colon > 0 ? text.mid(colon + 1).toUInt(&validPort) : 0;
    if (!validPort || port == 0 || port > 65535)
        throw rtl::Exception(QStringLiteral("La dirección '%1' no tiene la forma servidor:puerto").arg(text));
    return text;
}

TServerChoice ServerChoice(const TSources& sources)
{
    const bool localGiven = sources.Given(QStringLiteral("database")) ||
                            sources.Given(QStringLiteral("create-demo")) ||
                            sources.Given(QStringLiteral("employees"));
    // Only a clash within the command line is an error. When the settings file has both Servidor
    // and BaseDatos, and no local option is given, the TCP server is chosen.
    if (localGiven && sources.Given(QStringLiteral("server")))
        throw rtl::Exception(
            QStringLiteral("La opción --server no se combina con --database, --create-demo ni --employees"));
    TServerChoice choice;
    // An option for the server of this process hides a TCP server named in the settings file.
    if (!localGiven) {
        if (const std::optional<QString> address = sources.Value(QStringLiteral("server"))) {
            choice.Address = ServerAddress(address->trimmed());
            // Leaves DatabasePath empty, so exactly one of Address and DatabasePath is filled in a
            // finished choice.
            return choice;
        }
    }
    choice.DatabasePath = sources.Path(QStringLiteral("database"))
                              .value_or(QFileInfo(QStringLiteral("payroll.sqlite")).absoluteFilePath());
    choice.CreateDemo = sources.Given(QStringLiteral("create-demo"));
    if (const std::optional<QString> employees = sources.Value(QStringLiteral("employees")))
        choice.Employees = EmployeeCount(*employees);
    return choice;
}

// Puts the terminal's echo back and closes it, however the prompt ends.
class TTerminal {
public:
    // Opens the controlling terminal rather than standard input, so the prompt still works when a
    // batch script arrives through standard input.
    TTerminal() : FDescriptor(open("/dev/tty", O_RDWR | O_CLOEXEC))
    {
        if (FDescriptor < 0 || tcgetattr(FDescriptor, &FSaved) != 0)
            throw rtl::Exception(QStringLiteral("No hay contraseña: use --password-file, la variable "
                                                "VORLIX_PASSWORD o una terminal donde escribirla"));
        termios silent = FSaved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also discards what was typed before the prompt. FSilenced records success, so
        // the destructor restores only a state that was really changed.
        FSilenced = tcsetattr(FDescriptor, TCSAFLUSH, &silent) == 0;
    }
    ~TTerminal()
    {
        // The echo must come back before the close, since restoring it needs the descriptor.
        if (FSilenced)
            tcsetattr(FDescriptor, TCSAFLUSH, &FSaved);
        if (FDescriptor >= 0)
            close(FDescriptor);
    }
    // A copy would restore and close the same descriptor a second time.
    TTerminal(const TTerminal&) = delete;
    TTerminal& operator=(const TTerminal&) = delete;

    void Write(const QByteArray& text) const
    {
        [[maybe_unused]] const ssize_t written =
            write(FDescriptor, text.constData(), static_cast<size_t>(text.size()));
    }

    // Reads byte by byte up to the newline, which is left out; end of input or a read error also
    // ends the line, with what has been read so far.
    QByteArray ReadLine() const
    {
        QByteArray line;
        char character = 0;
        while (read(FDescriptor, &character, 1) == 1 && character != '\n')
            line.append(character);
        return line;
    }

private:
    int FDescriptor;
    termios FSaved{};
    bool FSilenced = false;
};

QString AskPassword(const QString& user)
{
    const TTerminal terminal;
    terminal.Write(QStringLiteral("Contraseña de %1: ").arg(user).toLocal8Bit());
    QByteArray typed = terminal.ReadLine();
    // With the echo off, the user's Enter does not move the cursor, so the line break is written
    // here.
    terminal.Write("\n");
    // Terminal input is in the locale's encoding, unlike the password file, which is read as
    // UTF-8.
    const QString password = QString::fromLocal8Bit(typed);
    typed.fill('\0');
    return password;
}

} // namespace

THostOptions ParseHostOptions(const QStringList& arguments, const QString& hostFolder, const QDate& today)
{
    const TSources sources(SplitArguments(arguments));
    THostOptions options;
    // The arguments have been split and the settings file opened by now, so an unknown option
    // beside --help still raises. The required user and company are not asked for.
    if (sources.Given(QStringLiteral("help"))) {
        options.Help = true;
        return options;
    }
    TSessionValues& session = options.Session;
    session.Protocol = sources.Value(QStringLiteral("protocol"), QStringLiteral("DCOM"));
    session.Alias = sources.Value(QStringLiteral("alias"), QStringLiteral("VORLIX"));
    session.User = sources.Required(QStringLiteral("user"), QStringLiteral("el usuario"));
    session.Company = sources.Required(QStringLiteral("company"), QStringLiteral("la empresa"));
    session.ProcessLine = sources.Value(QStringLiteral("params"), {});
    session.VersionAndDate = QStringLiteral("25.0.11.51;") + today.toString(QStringLiteral("dd/MM/yyyy"));
    options.Company = CompanyNumber(session.Company);
    // An empty path tells ReadPassword to go on to the environment variable.
    options.PasswordFile = sources.Path(QStringLiteral("password-file")).value_or(QString());
    options.Server = ServerChoice(sources);
    options.ModulePath =
        sources.Path(QStringLiteral("module"))
            .value_or(QDir::cleanPath(QDir(hostFolder).filePath(QStringLiteral("../module/CNmFespo.yzvm"))));
    // Read with Value and not Path, which would turn "-" into a file name; a relative script name
    // therefore stays as written.
    options.BatchScript = sources.Value(QStringLiteral("batch"), {});
    // An empty BatchScript means the window, so "--batch=" must fail here or it would silently
    // open the form.
    if (sources.Given(QStringLiteral("batch")) && options.BatchScript.isEmpty())
        throw rtl::Exception(QStringLiteral("La opción --batch necesita un guion"));
    return options;
}

QString HostUsage()
{
    QString usage = QStringLiteral("Uso: vorlix-host [opciones]\n\n"
                                   "Carga el módulo de liquidación definitiva, le da la sesión y muestra su "
                                   "formulario (o lo recorre con un guion, con --batch).\n\nOpciones:\n");
    for (const TOptionSpec& option : OptionSpecs()) {
        QString written = QStringLiteral("--") + option.Name;
        if (!option.ValueName.isEmpty())
            written += QStringLiteral(" <%1>").arg(option.ValueName);
        // Both texts go into one arg call, so a percent sign inside the first is not taken for a
        // placeholder of the second.
        usage += QStringLiteral("  %1\n      %2").arg(written, option.Description);
        if (!option.SettingsKey.isEmpty())
            usage += QStringLiteral(" En [%1]: %2.").arg(SettingsSection, option.SettingsKey);
        usage += u'\n';
    }
    return usage;
}

// A given file is final: when it cannot be opened or its first line is empty, this raises and does
// not fall back to the environment or the terminal.
QString ReadPassword(const QString& passwordFile, const QString& user)
{
    if (!passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            throw rtl::Exception(
                QStringLiteral("No se pudo leer el archivo de contraseña '%1'").arg(passwordFile));
        QString password = QString::fromUtf8(file.readLine());
        // Strips line ends only, so "clave \r\n" gives "clave " with its trailing space, which may
        // belong to the password.
        while (password.endsWith(u'\n') || password.endsWith(u'\r'))
            password.chop(1);
        if (password.isEmpty())
            throw rtl::Exception(QStringLiteral("La primera línea del archivo de contraseña '%1' está vacía")
                                     .arg(passwordFile));
        return password;
    }
    // A variable set to an empty text counts as unset and leads to the prompt.
    if (const QString fromEnvironment = qEnvironmentVariable("VORLIX_PASSWORD"); !fromEnvironment.isEmpty())
        return fromEnvironment;
    return AskPassword(user);
}

} // namespace host
