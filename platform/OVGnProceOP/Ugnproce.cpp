/*
 * Defines the session globals once for the whole program; they start empty, null, zero or false
 * and hold nothing useful until the load call and the login assign them.
 */
#include "platform/OVGnProceOP/Ugnproce.h"

QString gStProtocolo;
QString gStAliasCnx;
QString gStParSrv;
QString gStParUsu;
QString gStParPas;
QString gStParEmp;
QString gStParHpv;
QString gStVersionCliente;
QString gStFechaCliente;
std::unique_ptr<rtl::TStringList> gSlParams;

QString gStServerGUID;
QString gStServerName;
QString gStServerGUIDNet;
QString gStServerNameNet;
QString gStPublicKeyToken;

QString gStNombProg;
QString gStCodiUsua;
QString gStTipoUsuario;
QString gStCodiEmpr;
QString gStPassUsua;
QString gStDirIP;
std::int32_t gInSessionID = 0;
QString gStDriver;
bool gBoUsuaAudi = false;
QString gStParPerCon;
