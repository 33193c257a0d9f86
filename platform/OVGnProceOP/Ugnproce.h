#pragma once

// The session globals of the suite's process-form runtime. The module's load call writes the login
// values; the base form's creation fills the session identity from the server's login answer; the
// runners and the forms read them. GUI thread only, except the runners' worker threads, which read the
// connection values once a run has started and never write them.

#include "platform/rtl/StringList.h"

#include <QString>
#include <cstdint>
#include <memory>

// Login values of the load call.
extern QString gStProtocolo;
extern QString gStAliasCnx;
extern QString gStParSrv;
extern QString gStParUsu;
extern QString gStParPas;
extern QString gStParEmp;
extern QString gStParHpv;
extern QString gStVersionCliente;
extern QString gStFechaCliente;
// The process parameter list: null until a load call with a process parameter line creates it.
extern std::unique_ptr<rtl::TStringList> gSlParams;

// Identities of the server-side components that serve the module.
extern QString gStServerGUID;
extern QString gStServerName;
extern QString gStServerGUIDNet;
extern QString gStServerNameNet;
extern QString gStPublicKeyToken;

// The session, as the base form's creation leaves it.
extern QString gStNombProg;
extern QString gStCodiUsua;
extern QString gStTipoUsuario;
extern QString gStCodiEmpr;
extern QString gStPassUsua;
extern QString gStDirIP;
extern std::int32_t gInSessionID;
extern QString gStDriver;
extern bool gBoUsuaAudi;
extern QString gStParPerCon;
