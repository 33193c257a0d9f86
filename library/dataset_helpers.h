#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSet.h"
#include "platform/rtl/Variant.h"

#include <QString>

// Dataset helpers: a record range as an XML data packet, field values as a variant array, moves that
// hand the dataset back, and record and table copies between in-memory tables.
//
// Field name lists are separated by ";"; blanks around a name and empty names are ignored, and an empty
// list stands for all the dataset's fields.

// The XML data packet of a new in-memory table with the source's data field definitions holding the
// records whose record number lies in pInPrimero..pInUltimo, every data field that is not read-only
// copied by value. The source gets its record back and its controls enabled again; any failure gives
// the empty text.
QString RangoRegistrosXML(data::TClientDataSet& pCdDatos, int pInPrimero, int pInUltimo);

// One element per listed field with its value in the current record, Null for a name the dataset lacks;
// an empty array when the dataset is closed or empty.
void ValoresCampos(const data::TDataSet& pDsDatos, const QString& pStCampos, rtl::Variant& pVaValores);

// The listed names that are not fields of the dataset, joined by ";"; the empty text when the dataset is
// closed or empty.
QString CamposNoExistentes(const data::TDataSet& pDsDatos, const QString& pStCampos);

// Moves to the record number (a relative move, controls disabled meanwhile) when it is above 0 and not
// the current one.
data::TDataSet& IrARegistro(data::TDataSet& pDsDatos, int pInRegistro);
data::TDataSet& PrimerRegistro(data::TDataSet& pDsDatos);
data::TDataSet& SiguienteRegistro(data::TDataSet& pDsDatos);

// Copies the source's current record into the destination's: an empty destination is put into append
// state, any other into edit state (unless it is already editing or inserting). Every destination field
// not in pStExcluir (names trimmed, ASCII case ignored) that the source also has is copied: binary fields
// as bytes, a failure ignored; other fields only when the values differ. Nothing happens when the source
// is closed or empty.
void CopiarRegistro(data::TClientDataSet& pCdDestino, const data::TClientDataSet& pCdOrigen,
                    const QString& pStExcluir);

// Appends one destination record per source record with CopiarRegistro and posts it, after cancelling a
// pending edit of the destination; ends on the destination's first record. The source gets its record
// back while that is still valid, and both tables' controls are enabled again, also when a copy fails.
// Nothing happens when the source is closed or empty.
void CopiarRegistros(data::TClientDataSet& pCdDestino, data::TClientDataSet& pCdOrigen,
                     const QString& pStExcluir);

// CopiarRegistros with no field left out.
void CopiarTabla(data::TClientDataSet& pCdDestino, data::TClientDataSet& pCdOrigen);
