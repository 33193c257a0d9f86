/*
 * Declares the mail relay's command-line options and turns their parsed values into checked
 * settings. Both halves share the option names, and the defaults live in the declarations, so the
 * parser handed to the reader must have been given these options and have parsed the command line.
 * Without a host the reader returns at once; with one it checks the values in turn and raises at
 * the first it cannot use.
 */
#include "appserver/relay_options.h"

#include "platform/rtl/Exception.h"

#include <QFile>
#include <algorithm>

namespace appserver {
namespace {

// The names carry no dashes, as QCommandLineOption expects; the error messages add the "--"
// themselves.
const QString HostOption = QStringLiteral("smtp-host");
const QString PortOption = QStringLiteral("smtp-port");
const QString SecurityOption = QStringLiteral("smtp-security");
const QString UserOption = QStringLiteral("smtp-user");
const QString PasswordFileOption = QStringLiteral("smtp-password-file");
const QString SenderOption = QStringLiteral("smtp-sender");
const QString CaFileOption = QStringLiteral("smtp-ca-file");
const QString RetryOption = QStringLiteral("smtp-retry-delay");

// Both limits are inclusive. An option left out is read as its declared default, so it passes
// through the same check.
uint Number(const QCommandLineParser& parser, const QString& option, uint minimum, uint maximum)
{
    bool valid = false;
    const uint value = parser.value(option).toUInt(&valid);
    // Text, a minus sign, an empty value and a number too large for uint all clear the flag. A
    // port of 70000 converts but exceeds 65535 and is refused here.
    if (!valid || value < minimum || value > maximum)
        throw rtl::Exception(QStringLiteral("El valor '%1' de --%2 no es un número entero de %3 a %4")
                                 .arg(parser.value(option), option)
                                 .arg(minimum)
                                 .arg(maximum));
    return value;
}

// The file, when given, replaces the variable completely: an empty file is an error even if the
// variable is set.
QByteArray Password(const QCommandLineParser& parser)
{
    QByteArray password;
    if (parser.isSet(PasswordFileOption)) {
        QFile file(parser.value(PasswordFileOption));
        if (!file.open(QIODevice::ReadOnly))
            throw rtl::Exception(QStringLiteral("No se pudo leer la contraseña del relé de correo en %1: %2")
                                     .arg(file.fileName(), file.errorString()));
        password = file.readAll();
        // Editors often end a file with a line break: "abc\r\n" becomes "abc". Spaces are kept as
        // part of the password.
        while (password.endsWith('\n') || password.endsWith('\r'))
            password.chop(1);
    } else {
        // An unset variable gives an empty array, which the check below refuses.
        password = qgetenv(RelayPasswordVariable);
    }
    if (password.isEmpty())
        throw rtl::Exception(QStringLiteral("Falta la contraseña del relé de correo: désela en el archivo de "
                                            "--%1 o en la variable de entorno %2")
                                 .arg(PasswordFileOption, QString::fromLatin1(RelayPasswordVariable)));
    return password;
}

} // namespace

QList<QCommandLineOption> RelayOptions()
{
    // A fourth text is the option's default. It is what value() returns when the option is absent,
    // while isSet() stays false.
    return {
        {HostOption,
         QStringLiteral(
             "Relé de correo que envía la bandeja de salida (sin él, los correos esperan en ella)."),
         QStringLiteral("servidor")},
        {PortOption, QStringLiteral("Puerto del relé de correo."), QStringLiteral("puerto"),
         QStringLiteral("587")},
        {SecurityOption, QStringLiteral("Cifrado con el relé: starttls o tls (TLS desde el inicio)."),
         QStringLiteral("modo"), QStringLiteral("starttls")},
        {UserOption, QStringLiteral("Usuario del relé de correo (sin él, no se inicia sesión)."),
         QStringLiteral("usuario")},
        {PasswordFileOption,
         QStringLiteral("Archivo con la contraseña del relé (si no, la variable de entorno %1).")
             .arg(QString::fromLatin1(RelayPasswordVariable)),
         QStringLiteral("archivo")},
        {SenderOption, QStringLiteral("Dirección del remitente ante el relé."), QStringLiteral("dirección")},
        {CaFileOption, QStringLiteral("Certificados en que confiar para el relé, en vez de los del sistema."),
         QStringLiteral("archivo")},
        {RetryOption, QStringLiteral("Segundos de espera tras un envío fallido, el doble tras cada otro."),
         QStringLiteral("segundos"), QStringLiteral("60")},
    };
}

TRelaySettings RelaySettingsFrom(const QCommandLineParser& parser)
{
    TRelaySettings settings;
    // Other relay options are ignored without a host, even when their values are invalid.
    if (!parser.isSet(HostOption))
        return settings;
    settings.Host = parser.value(HostOption);
    // "--smtp-host=" counts as set, so an empty name is an error and not a server without a relay.
    if (settings.Host.isEmpty())
        throw rtl::Exception(QStringLiteral("--%1 no puede estar vacío").arg(HostOption));
    // The upper limit of 65535 keeps this cast from cutting the value.
    settings.Port = static_cast<quint16>(Number(parser, PortOption, 1, 65535));
    const QString security = parser.value(SecurityOption);
    // The comparison is exact, so "TLS" in capitals is refused.
    if (security == QStringLiteral("starttls"))
        settings.Security = TRelaySecurity::StartTls;
    else if (security == QStringLiteral("tls"))
        settings.Security = TRelaySecurity::ImplicitTls;
    else
        throw rtl::Exception(
            QStringLiteral("El valor '%1' de --%2 no es starttls ni tls").arg(security, SecurityOption));
    settings.Sender = parser.value(SenderOption);
    // The sender has no default, so leaving it out brings an empty text to this check.
    if (!IsEnvelopeAddress(settings.Sender))
        throw rtl::Exception(QStringLiteral("--%1 debe ser una dirección usuario@dominio").arg(SenderOption));
    settings.User = parser.value(UserOption);
    // Without a user no password is looked for, so a missing one is no error.
    if (!settings.User.isEmpty())
        settings.Password = Password(parser);
    settings.CaFile = parser.value(CaFileOption);
    // Seconds become milliseconds: 60 gives 60000, and the maximum of 86400 gives 86400000, which
    // still fits an int.
    const qint64 retryMs = qint64{Number(parser, RetryOption, 1, 86400)} * 1000;
    settings.FirstRetryDelayMs = static_cast<int>(retryMs);
    // Raises the cap when the first delay is longer, so the first wait never exceeds the maximum;
    // a larger cap stays as it was.
    settings.MaxRetryDelayMs = std::max(settings.MaxRetryDelayMs, static_cast<int>(retryMs));
    return settings;
}

} // namespace appserver
