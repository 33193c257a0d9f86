#include "appserver/AppServer.h"
#include "appserver/Passwords.h"
#include "appserver/ServerSession.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace appserver {
namespace {

// The items of the login data, in the order the process runners send them.
enum TLoginItem : std::size_t {
    liAlias,
    liUser,
    liPassword,
    liUserType,
    liCompany,
    liProgram,
    liClientAddress,
    liProtocol,
    liFlag,
    LoginItemCount
};

// One text for an unknown user and a wrong password, so that the answer does not tell which it was.
const QString InvalidLogin = QStringLiteral("Usuario o contraseña inválidos");

struct TStoredUser {
    QString Code;
    QString Type;
    QString Hash;
    QString Salt;
    rtl::Variant Employee; // the user's own employee code; Null when the user is no employee
};

// The user whose code, trimmed and upper-cased, is the one given; none when there is no such user or
// the code is ambiguous.
std::optional<TStoredUser> FindUser(const data::TSqliteDatabase& database, const QString& user)
{
    const data::TDataPacket found =
        database.Query(QStringLiteral("SELECT COD_USUA, TIP_USUA, HAS_CLAV, SAL_CLAV, COD_EMPL FROM GN_USUAR "
                                      "WHERE UPPER(TRIM(COD_USUA)) = UPPER(:COD_USUA)"),
                       [&](const QString&) { return rtl::Variant(user.trimmed()); });
    if (found.Rows.size() != 1)
        return std::nullopt;
    const data::TRecordValues& row = found.Rows.front();
    return TStoredUser{row[0].ToString(), row[1].ToString().trimmed(), row[2].ToString(), row[3].ToString(),
                       row[4]};
}

// Checks the password of a user; for an unknown user the same work is done against a hash no password
// gives, so that the time taken does not tell the users apart either.
bool PasswordIsRight(const std::optional<TStoredUser>& user, const QString& password)
{
    static const QString noSalt = QString(32, u'0');
    static const QString noHash = QString(64, u'0');
    const bool matches = PasswordMatches(password, user ? user->Salt : noSalt, user ? user->Hash : noHash);
    return user && matches;
}

bool CompanyExists(const data::TSqliteDatabase& database, std::int32_t company)
{
    return !database
                .Query(QStringLiteral("SELECT 1 FROM GN_EMPRE WHERE COD_EMPR = :COD_EMPR"),
                       [&](const QString&) { return rtl::Variant(company); })
                .Rows.empty();
}

std::int32_t IntegerArgument(const QString& method, const rtl::Variant& value, const QString& what)
{
    if (!value.IsNumeric())
        throw rtl::Exception(QStringLiteral("El método %1 espera un número entero en %2").arg(method, what));
    return value.ToInteger();
}

// A program code as the form writes it, possibly inside double quotes.
QString ProgramCode(const QString& given)
{
    const QString code = given.trimmed();
    if (code.size() >= 2 && code.startsWith(u'"') && code.endsWith(u'"'))
        return code.mid(1, code.size() - 2).trimmed();
    return code;
}

// The list in comma-text form: entries separated by commas; an entry that holds a blank, a comma or a
// double quote goes inside double quotes, with its double quotes doubled.
QString CommaText(const QStringList& entries)
{
    QStringList written;
    for (const QString& entry : entries) {
        const bool quote = entry.isEmpty() || std::any_of(entry.begin(), entry.end(), [](QChar c) {
                               return c <= u' ' || c == u',' || c == u'"';
                           });
        written << (quote ? QStringLiteral("\"%1\"").arg(QString(entry).replace(u'"', QStringLiteral("\"\"")))
                          : entry);
    }
    return written.join(u',');
}

} // namespace

void TServerSession::CheckArgumentCount(const QString& method, const TArguments& arguments, std::size_t count)
{
    if (arguments.size() != count)
        throw rtl::Exception(QStringLiteral("El método %1 recibe %2 argumentos y llegaron %3")
                                 .arg(method)
                                 .arg(count)
                                 .arg(arguments.size()));
}

const std::vector<rtl::Variant>& TServerSession::ArrayArgument(const QString& method,
                                                               const rtl::Variant& value, const QString& what)
{
    if (!value.IsArray())
        throw rtl::Exception(QStringLiteral("El método %1 espera un arreglo en %2").arg(method, what));
    return value.Elements();
}

QString TServerSession::TextArgument(const QString& method, const rtl::Variant& value, const QString& what)
{
    if (value.IsEmpty() || value.IsNull())
        return {};
    if (!value.IsText())
        throw rtl::Exception(QStringLiteral("El método %1 espera un texto en %2").arg(method, what));
    return value.ToString();
}

// [0] login data (see TLoginItem), [1] out, [2] error text. On success [1] is the session's identity,
// which the process-form runtime keeps in its session globals:
//   [0] session id (Integer)  -> gInSessionID
//   [1] user type, as stored  -> gStTipoUsuario
//   [2] database driver "ORA" -> gStDriver
//   [3] user code, as stored  -> gStCodiUsua
// The user type sent in the login data is not taken: the stored one holds. A failed login changes
// nothing, not even a session opened before it, and is logged without its password; after one, the
// same user from the same address waits (TLoginThrottle).
std::int32_t TServerSession::ProgramLogin(TArguments& arguments)
{
    const QString method = QStringLiteral("ProgramLogin");
    CheckArgumentCount(method, arguments, 3);
    const std::vector<rtl::Variant>& login =
        ArrayArgument(method, arguments[0], QStringLiteral("los datos de ingreso"));
    if (login.size() != LoginItemCount)
        throw rtl::Exception(QStringLiteral("Los datos de ingreso de %1 deben tener %2 elementos y tienen %3")
                                 .arg(method)
                                 .arg(static_cast<int>(LoginItemCount))
                                 .arg(login.size()));
    const QString user = TextArgument(method, login[liUser], QStringLiteral("el usuario"));
    const QString password = TextArgument(method, login[liPassword], QStringLiteral("la contraseña"));
    const std::int32_t company = IntegerArgument(method, login[liCompany], QStringLiteral("la empresa"));
    const QString program = TextArgument(method, login[liProgram], QStringLiteral("el programa"));

    const QString address = FPeerAddress.isEmpty() ? QStringLiteral("este proceso") : FPeerAddress;
    const auto refuse = [&](const QString& reason) {
        FServer.Log(QStringLiteral("inicio de sesión rechazado: usuario '%1', empresa %2, desde %3: %4")
                        .arg(user.trimmed())
                        .arg(company)
                        .arg(address, reason));
        arguments[2] = reason;
        return 1;
    };
    TLoginThrottle& throttle = FServer.LoginThrottle();
    const auto now = TLoginThrottle::TClock::now();
    if (const auto closed = throttle.Closed(user, address, now); closed.count() > 0)
        return refuse(QStringLiteral("Demasiados inicios de sesión fallidos: espere %1 segundos antes de "
                                     "intentarlo de nuevo")
                          .arg((closed.count() + 999) / 1000));
    const std::optional<TStoredUser> stored = FindUser(Database(), user);
    if (!PasswordIsRight(stored, password)) {
        throttle.Failed(user, address, now);
        return refuse(InvalidLogin);
    }
    throttle.Succeeded(user, address);
    if (!CompanyExists(Database(), company))
        return refuse(QStringLiteral("La empresa %1 no existe").arg(company));
    Open(stored->Code, stored->Type, stored->Employee, company, program);
    arguments[1] =
        rtl::Variant::ArrayOf({static_cast<std::int32_t>(FId), FUserType, DatabaseDriver, FUserCode});
    arguments[2] = QString();
    return 0;
}

void TServerSession::LogInTrusted(const QString& user, std::int32_t company, const QString& program)
{
    const std::optional<TStoredUser> stored = FindUser(Database(), user);
    if (!stored)
        throw rtl::Exception(QStringLiteral("El usuario '%1' no existe").arg(user.trimmed()));
    if (!CompanyExists(Database(), company))
        throw rtl::Exception(QStringLiteral("La empresa %1 no existe").arg(company));
    Open(stored->Code, stored->Type, stored->Employee, company, program);
}

void TServerSession::Open(const QString& userCode, const QString& userType, const rtl::Variant& employee,
                          std::int32_t company, const QString& program)
{
    FLoggedIn = true;
    FUserCode = userCode;
    FUserType = userType;
    FEmployee = employee;
    FCompany = company;
    FProgram = program.trimmed();
    FServer.RegisterSession(FId, FUserCode);
}

// [0] protocol, [1] server parameter.
std::int32_t TServerSession::Set_Appserver(TArguments& arguments)
{
    const QString method = QStringLiteral("Set_Appserver");
    CheckArgumentCount(method, arguments, 2);
    FProtocol = TextArgument(method, arguments[0], QStringLiteral("el protocolo"));
    FServerParameter = TextArgument(method, arguments[1], QStringLiteral("el parámetro del servidor"));
    return 0;
}

// [0] out: the server's date and time.
std::int32_t TServerSession::BuscarFechaServidor(TArguments& arguments)
{
    if (arguments.empty())
        arguments.emplace_back();
    arguments[0] = rtl::Variant::FromDate(rtl::Now());
    return 0;
}

// [0] program codes, [1] login text, [2] user type (out), [3] user code (out), [4] result (out).
// The answer is for the session's own user, already checked at the login: the login text is not read
// again. There is no table of rights per user, so a user may run every program the program master
// (GN_PROGR) holds: result[0] is the comma list of the given codes found there, as stored, in the
// order given; codes not found are left out.
std::int32_t TServerSession::BuscarPathProgramaArreglo(TArguments& arguments)
{
    const QString method = QStringLiteral("BuscarPathProgramaArreglo");
    CheckArgumentCount(method, arguments, 5);
    const std::vector<rtl::Variant>& codes =
        ArrayArgument(method, arguments[0], QStringLiteral("los programas"));
    TextArgument(method, arguments[1], QStringLiteral("los datos de ingreso")); // checked, not read

    QStringList allowed;
    for (const rtl::Variant& code : codes) {
        const QString given = ProgramCode(TextArgument(method, code, QStringLiteral("los programas")));
        const data::TDataPacket found = Database().Query(
            QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER(TRIM(COD_PROG)) = UPPER(:COD_PROG)"),
            [&](const QString&) { return rtl::Variant(given); });
        for (const data::TRecordValues& row : found.Rows)
            allowed << row[0].ToString();
    }
    arguments[2] = FUserType;
    arguments[3] = FUserCode;
    arguments[4] = rtl::Variant::ArrayOf({CommaText(allowed)});
    return 0;
}

} // namespace appserver
