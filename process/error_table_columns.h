#pragma once

// The columns of a trace's error table (TzrLogErrores), which travels between server and client as an XML
// data packet: whoever writes such a packet builds it on these.

#include "platform/data/FieldTypes.h"

#include <QString>

namespace error_table {

inline const QString CampoFecha = QStringLiteral("Fecha");
inline const QString CampoTipo = QStringLiteral("Tipo");
inline const QString CampoClave = QStringLiteral("Clave");
inline const QString CampoMensaje = QStringLiteral("Mensaje");
inline const QString CampoParametros = QStringLiteral("Parametros");
inline const QString CampoEntorno = QStringLiteral("Entorno");
inline const QString CampoModulo = QStringLiteral("Modulo");

// The row types, and the side that wrote a row.
inline const QString TipoError = QStringLiteral("ERROR");
inline const QString TipoAviso = QStringLiteral("WARNING");
inline const QString EntornoServidor = QStringLiteral("SRV");
inline const QString EntornoCliente = QStringLiteral("CLI");

inline data::TFieldDefs Columnas()
{
    using data::TFieldType;
    return {{CampoFecha, TFieldType::ftDateTime},          {CampoTipo, TFieldType::ftString, 25},
            {CampoClave, TFieldType::ftString, 250},       {CampoMensaje, TFieldType::ftString, 4000},
            {CampoParametros, TFieldType::ftString, 4000}, {CampoEntorno, TFieldType::ftString, 5},
            {CampoModulo, TFieldType::ftString, 4000}};
}

} // namespace error_table
