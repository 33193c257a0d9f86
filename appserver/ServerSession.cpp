#include "appserver/ServerSession.h"

#include "appserver/AppServer.h"
#include "platform/rtl/Exception.h"

#include <QHash>

namespace appserver {
namespace {

using TMethod = std::int32_t (TServerSession::*)(TArguments&);

struct TMethodEntry {
    TMethod Method;
    bool NeedsLogin;
};

const QHash<QString, TMethodEntry>& Methods()
{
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
}

TServerSession::~TServerSession() = default;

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
    const auto found = Methods().constFind(method);
    if (found == Methods().constEnd())
        throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el método %1").arg(method));
    if (found->NeedsLogin)
        RequireLogin(method);
    return (this->*(found->Method))(arguments);
}

} // namespace appserver
