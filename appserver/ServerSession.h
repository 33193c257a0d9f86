#pragma once

#include "platform/data/SqliteDatabase.h"
#include "platform/remote/Session.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace appserver {

class TAppServer;

using TArguments = std::vector<rtl::Variant>;

// One client's session: its own database connection, its login, and the methods of the application
// server's dispatch interface. Every method but the login ones needs an open session.
class TServerSession final : public remote::TServerSession {
public:
    TServerSession(TAppServer& server, std::int64_t id);
    ~TServerSession() override;

    std::int32_t Call(const QString& method, TArguments& arguments) override;

    std::int64_t Id() const { return FId; }
    bool LoggedIn() const override { return FLoggedIn; }
    void SetPeer(const QString& address, std::function<bool()> callerGone) override;

    // Methods of the dispatch interface, by reference arguments as the callers pass them.
    // login_methods.cpp
    std::int32_t ProgramLogin(TArguments& arguments);
    // Opens the session for the user, company and program without a password: for a worker process,
    // whose parent server checked the login. C++ only; no method of the dispatch interface reaches it.
    // Raises rtl::Exception in Spanish for a user or company the database does not have.
    void LogInTrusted(const QString& user, std::int32_t company, const QString& program);
    std::int32_t Set_Appserver(TArguments& arguments);
    std::int32_t BuscarFechaServidor(TArguments& arguments);
    std::int32_t BuscarPathProgramaArreglo(TArguments& arguments);
    // provider_methods.cpp: the datasets "DtsP" + name
    std::int32_t AbrirProveedor(TArguments& arguments);
    // sql_methods.cpp
    std::int32_t EjecutarSQL(TArguments& arguments);
    // payroll_methods.cpp
    std::int32_t DiasTrabajados(TArguments& arguments);
    std::int32_t ValidarImgGnTexpr(TArguments& arguments);
    std::int32_t DiviPol(TArguments& arguments);
    // remote_functions.cpp: Generic and the functions it dispatches by name
    std::int32_t Generic(TArguments& arguments);
    std::int32_t Procesar(TArguments& arguments);

    TAppServer& Server() const { return FServer; }
    // The login's user, company and program.
    const QString& UserCode() const { return FUserCode; }
    std::int32_t Company() const { return FCompany; }
    const QString& Program() const { return FProgram; }
    // True once the client of this session has gone (the transport's probe); false in process.
    bool CallerGone() const { return FCallerGone && FCallerGone(); }
    // Takes one mail of the session's hourly quota; false, taking nothing, when the last hour used it up.
    bool TakeMailQuota();
    data::TSqliteDatabase& Database() const { return *FDatabase; }

private:
    void RequireLogin(const QString& method) const;
    // The session is the user's, for the company and program, from now on.
    void Open(const QString& userCode, const QString& userType, const rtl::Variant& employee,
              std::int32_t company, const QString& program);

    // login/provider/SQL helpers
    // Checks of the argument lists as the callers send them; each raises rtl::Exception naming the method
    // and the argument, never its value (it may be a password).
    static void CheckArgumentCount(const QString& method, const TArguments& arguments, std::size_t count);
    // An array's elements.
    static const std::vector<rtl::Variant>& ArrayArgument(const QString& method, const rtl::Variant& value,
                                                          const QString& what);
    // Text; Empty and Null read as the empty text.
    static QString TextArgument(const QString& method, const rtl::Variant& value, const QString& what);
    // What Set_Appserver was told: how the client reached the server.
    QString FProtocol;
    QString FServerParameter;
    // end of login/provider/SQL helpers

    TAppServer& FServer;
    std::int64_t FId;
    QString FPeerAddress;
    std::function<bool()> FCallerGone;
    std::deque<std::chrono::steady_clock::time_point> FMailTimes; // the mails of the last hour
    std::unique_ptr<data::TSqliteDatabase> FDatabase;
    bool FLoggedIn = false;
    QString FUserCode;
    QString FUserType;
    rtl::Variant FEmployee; // the user's employee code, Null when none
    std::int32_t FCompany = 0;
    QString FProgram;
};

} // namespace appserver
