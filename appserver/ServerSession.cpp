/*
 * Runs one client's calls: Call looks the method up by name, checks the login where the table asks
 * for it, and invokes the member function on the session. The constructor opens the session's own
 * database connection and gives it the server's limits; the destructor takes back what a login
 * registered and clears up the session's run. SetPeer supplies the address for log lines and the
 * probe that tells whether the client has gone, which both the statement interruption and Call
 * consult.
 */
#include "appserver/ServerSession.h"

#include "appserver/AppServer.h"
#include "appserver/run_folders.h"
#include "appserver/server_files.h"
#include "platform/rtl/Exception.h"

#include <QHash>
#include <exception>

namespace appserver {
namespace {

using TMethod = std::int32_t (TServerSession::*)(TArguments&);

struct TMethodEntry {
    TMethod Method;
    bool NeedsLogin;
};

const QHash<QString, TMethodEntry>& Methods()
{
    // Built once, at the first call, and just read afterwards, so sessions on several threads can
    // share it. Call cannot reach a method that has no entry here; false in the second field lets
    // a method run before the login.
    static const QHash<QString, TMethodEntry> methods = {
        {QStringLiteral("ProgramLogin"), {&TServerSession::ProgramLogin, false}},
        {QStringLiteral("Set_Appserver"), {&TServerSession::Set_Appserver, false}},
        {QStringLiteral("BuscarFechaServidor"), {&TServerSession::BuscarFechaServidor, true}},
        {QStringLiteral("BuscarPathProgramaArreglo"), {&TServerSession::BuscarPathProgramaArreglo, true}},
        {QStringLiteral("AbrirProveedor"), {&TServerSession::AbrirProveedor, true}},
        {QStringLiteral("EjecutarSQL"), {&TServerSession::EjecutarSQL, true}},
        {QStringLiteral("DiasTrabajados"), {&TServerSession::DiasTrabajados, true}},
        {QStringLiteral("ValidarImgGnTexpr"), {&TServerSession::ValidarImgGnTexpr, true}},
        {QStringLiteral("DiviPol"), {&TServerSession::DiviPol, true}},
        {QStringLiteral("Generic"), {&TServerSession::Generic, true}},
        {QStringLiteral("Procesar"), {&TServerSession::Procesar, true}},
    };
    return methods;
}

} // namespace

TServerSession::TServerSession(TAppServer& server, std::int64_t id)
    : FServer(server), FId(id),
      FDatabase(std::make_unique<data::TSqliteDatabase>(server.Options().DatabasePath))
{
    const TServerOptions& options = server.Options();
    data::TStatementLimits limits;
    limits.TimeLimitMs = options.StatementTimeLimitMs;
    limits.MaxRows = options.MaxAnswerRows;
    limits.MaxBytes = options.MaxAnswerBytes;
    // A statement nobody waits for any more stops: the server is stopping, or its caller has gone.
    limits.Interruption = [this]() -> QString {
        // Both conditions are looked up each time the function is asked, so a probe set by SetPeer
        // after construction counts too. Empty text means that neither holds.
        if (FServer.Stopping())
            return QStringLiteral("el servidor de aplicaciones se está deteniendo");
        if (FCallerGone && FCallerGone())
            return QStringLiteral("el cliente se desconectó");
        return {};
    };
    FDatabase->SetLimits(std::move(limits));
}

bool TServerSession::TakeMailQuota()
{
    // Times are added at the back, so the oldest is in front and the loop can stop at the first
    // one younger than an hour. With a quota of 200, the 201st mail is refused until the oldest of
    // the 200 is an hour old; a quota of 0 refuses every mail.
    const auto now = std::chrono::steady_clock::now();
    while (!FMailTimes.empty() && now - FMailTimes.front() >= std::chrono::hours(1))
        FMailTimes.pop_front();
    if (static_cast<qint64>(FMailTimes.size()) >= FServer.Options().MailsPerHour)
        return false;
    FMailTimes.push_back(now);
    return true;
}

void TServerSession::SetPeer(const QString& address, std::function<bool()> callerGone)
{
    FPeerAddress = address;
    FCallerGone = std::move(callerGone);
}

// The session's run ends with it: its workers are stopped and its files go.
TServerSession::~TServerSession()
{
    // A session is registered when its login succeeds, so without one there is nothing to take
    // back.
    if (!FLoggedIn)
        return;
    FServer.ForgetSession(FId);
    // Only a server that runs settlements keeps run folders: a worker's own server shares the file root
    // with its parent, whose run folders its sessions' numbers may name.
    if (FServer.Options().WorkerProgram.isEmpty())
        return;
    // The run is closed first, to stop its workers before their files are removed.
    FServer.Runs().Close(FId, std::chrono::seconds(10));
    try {
        RemoveRunFiles(TFileRoot(FServer.Options().FileRoot), FId);
    } catch (const rtl::Exception& e) {
        // An exception leaving a destructor ends the program, so this failure is logged and goes
        // no further.
        FServer.Log(QStringLiteral("no se pudieron quitar los archivos de la corrida de la sesión %1: %2")
                        .arg(FId)
                        .arg(e.Message()));
    }
}

void TServerSession::RequireLogin(const QString& method) const
{
    if (!FLoggedIn)
        throw rtl::Exception(
            QStringLiteral(
                "No hay una sesión abierta en el servidor de aplicaciones: %1 requiere iniciar sesión")
                .arg(method));
}

std::int32_t TServerSession::Call(const QString& method, TArguments& arguments)
{
    // The name must match an entry exactly, in case too. An unknown method or a missing login
    // raises before the try block, so neither is logged here.
    const auto found = Methods().constFind(method);
    if (found == Methods().constEnd())
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el método %1").arg(method));
    if (found->NeedsLogin)
        RequireLogin(method);
    try {
        return (this->*(found->Method))(arguments);
    } catch (const rtl::Exception&) {
        if (FCallerGone && FCallerGone())
            FServer.Log(QStringLiteral("llamada %1 de la sesión %2 interrumpida: el cliente %3 se desconectó")
                            .arg(method)
                            .arg(FId)
                            .arg(FPeerAddress));
        throw; // the caller's own failure, answered in Spanish
    } catch (const std::exception& e) {
        // The last two texts go in with one arg call, so a percent sign and digit inside the
        // address are not taken for a place marker.
        FServer.Log(QStringLiteral("error interno en %1 (sesión %2, %3): %4")
                        .arg(method)
                        .arg(FId)
                        .arg(FPeerAddress, QString::fromLocal8Bit(e.what())));
        throw;
    }
}

} // namespace appserver
