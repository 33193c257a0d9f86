// vorlix-demodb: writes a demo payroll database.
//   vorlix-demodb --out FILE [--employees N] [--seed S] [--password-file FILE]
// The users' password comes from --password-file or from VORLIX_DEMO_PASSWORD, never from the command
// line, where other users of the machine could read it.

#include "db/DemoData.h"
#include "platform/rtl/Exception.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <limits>

namespace {

// Also written out in the help text in main, which has to change along with it.
const char* PasswordVariable = "VORLIX_DEMO_PASSWORD";

// The first line of the file, without its line end.
QString ReadPasswordFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("No se pudo leer el archivo de contraseña %1").arg(path));
    QString text = QString::fromUtf8(file.readAll());
    // Without a newline indexOf gives -1, and truncating there would empty the text, so the full
    // size is used instead. "abc\r\nxyz" becomes "abc\r" here and "abc" below. Spaces are kept as
    // part of the password.
    text.truncate(text.indexOf(u'\n') < 0 ? text.size() : text.indexOf(u'\n'));
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

QString Password(const QCommandLineParser& parser, const QCommandLineOption& passwordFile)
{
    // The option wins over the variable. An empty first line in the file is an error and does not
    // fall back to the variable.
    const QString password = parser.isSet(passwordFile) ? ReadPasswordFile(parser.value(passwordFile))
                                                        : qEnvironmentVariable(PasswordVariable);
    if (password.isEmpty())
        throw rtl::Exception(
            QStringLiteral("Falta la contraseña de los usuarios: defina %1 o use --password-file")
                .arg(QString::fromLatin1(PasswordVariable)));
    return password;
}

// Reads a whole decimal number of type T, or answers the fallback if the option was not given.
// Zero is accepted.
template <typename T> T Number(const QCommandLineParser& parser, const QCommandLineOption& option, T fallback)
{
    if (!parser.isSet(option))
        return fallback;
    bool valid = false;
    const qulonglong value = parser.value(option).toULongLong(&valid);
    // The text is parsed at 64 bits and then held against the range of T, so that the cast cannot
    // change the value. For int, 3000000000 parses but exceeds 2147483647 and is refused.
    if (!valid || value > static_cast<qulonglong>(std::numeric_limits<T>::max()))
        throw rtl::Exception(QStringLiteral("El valor '%1' de --%2 no es un número entero válido")
                                 .arg(parser.value(option), option.names().front()));
    return static_cast<T>(value);
}

void Print(std::FILE* stream, const QString& text)
{
    // Converts to the local 8-bit encoding that the console expects. The temporary byte array
    // lives until fputs returns.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
}

} // namespace

// Answers 0 on success or after printing the help, and 1 for an rtl::Exception, whose message goes
// to stderr.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlix-demodb"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Genera una base de datos de nómina de demostración. La "
                       "contraseña de los usuarios se toma de --password-file o de "
                       "la variable de entorno VORLIX_DEMO_PASSWORD."));
    // Declared by hand because parse(), unlike process(), neither prints the help nor exits by
    // itself.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Muestra esta ayuda."));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Archivo de la base de datos, que no debe existir."),
                                 QStringLiteral("archivo"));
    // The defaults quoted in this text and the next are typed by hand; the real ones are the
    // initial values of TDemoOptions.
    const QCommandLineOption employees(QStringLiteral("employees"),
                                       QStringLiteral("Empleados por liquidar (por omisión, 10)."),
                                       QStringLiteral("número"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Semilla de los datos (por omisión, 1)."),
                                  QStringLiteral("número"));
    const QCommandLineOption passwordFile(
        QStringLiteral("password-file"),
        QStringLiteral("Archivo cuya primera línea es la contraseña de los usuarios."),
        QStringLiteral("archivo"));
    parser.addOptions({help, out, employees, seed, passwordFile});

    try {
        // parse() reports a bad option through its result, so it ends in the same catch as the
        // other errors.
        if (!parser.parse(application.arguments()))
            throw rtl::Exception(QStringLiteral("Argumentos inválidos: %1").arg(parser.errorText()));
        // Comes before the checks on the other arguments, so --help works without --out or a
        // password.
        if (parser.isSet(help)) {
            Print(stdout, parser.helpText());
            return 0;
        }
        if (!parser.positionalArguments().isEmpty())
            throw rtl::Exception(
                QStringLiteral("Argumento no esperado: %1").arg(parser.positionalArguments().front()));
        if (!parser.isSet(out))
            throw rtl::Exception(QStringLiteral("Falta --out con el archivo de la base de datos"));
        db::TDemoOptions options;
        // The field's initial value is passed as the fallback, so a missing option leaves it
        // unchanged.
        options.Employees = Number<int>(parser, employees, options.Employees);
        options.Seed = Number<quint64>(parser, seed, options.Seed);
        // Read before anything is generated, so a missing password stops the run without creating
        // a database.
        options.Password = Password(parser, passwordFile);
        // The database comes first and the files after it, in a directory beside it: --out
        // demo/nomina.db puts them in demo/files. An exception while generating skips the files.
        db::GenerateDemoDatabase(parser.value(out), options);
        // Where the application server takes its file root when it is not told another one.
        db::WriteDemoFiles(QFileInfo(parser.value(out)).absoluteDir().filePath(QStringLiteral("files")));
        Print(stdout,
              QStringLiteral("Base de demostración creada en %1: %2 empleados por liquidar, semilla %3")
                  .arg(parser.value(out))
                  .arg(options.Employees)
                  .arg(options.Seed));
        return 0;
    } catch (const rtl::Exception& error) {
        Print(stderr, QStringLiteral("vorlix-demodb: %1").arg(error.Message()));
        return 1;
    }
}
