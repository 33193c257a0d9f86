#pragma once

#include "platform/data/DataSet.h"

#include <QString>
#include <cstdint>

// Amounts in upper-case Spanish words, with the currency words of the company: "CIENTO  UN PESOS CON
// VEINTICINCO CENTAVOS  MCTE *****". MontoALetras is the entry point; the other routines are its steps.
//
// The currency words (singular and plural currency name, cents word, closing tag, cents format) are
// module-wide and reloaded from the company's GN_EMPRE row on every call. When that row cannot be read
// they come from the section "MONTO0" of Version/Textos.ini under the suite's root folder, and when that
// file does not exist either they stay as the last load left them (empty before the first one). The state
// has no lock: amounts are written in the GUI thread only.

// The amount in words: "MENOS " for a negative amount, the words of the integer part, the plural currency
// word, the cents part, the closing tag and " *****". The cents are the fraction rounded half to even to
// whole hundredths; cents that round to 100 carry one unit into the integer part. Cents are written by the
// cents format: "$U" in words ("CON VEINTICINCO CENTAVOS "), a format holding "U" with its first "U"
// replaced by the figure ("U/100": "CON 25/100 CENTAVOS "), any other as the figure joined to the cents
// word ("CON 25CENTAVOS "). An amount of exactly 0 is "CERO " + plural word + " " + closing tag. The
// dataset is the caller's work dataset (nullptr allowed), re-pointed at the company's row.
// Integer parts of 10^15 or more raise rtl::Exception.
QString MontoALetras(std::int16_t pSmCodEmpr, data::TDataSet* pDsDatos, long double pExMonto);

// Loads the company's currency words through the dataset: it is closed, given the query of the company's
// GN_EMPRE row (a client dataset as its command text, another dataset through AsignarSQLDataset) and
// opened; each column read replaces its word at once, a Null column giving the default (PESO, PESOS,
// CENTAVOS, MCTE, $U; a dataset without rows reads as Null). Any failure (no dataset, a dataset that
// cannot take the query, a failing query, a missing column) reads the five words from the settings file
// instead, each with its default, when the file exists. Never raises.
void CargarMonedaEmpresa(std::int16_t pSmCodEmpr, data::TDataSet* pDsDatos);

// Puts the decimal figures of the number (a whole number from 0 to 10^15 - 1) into the module-wide figure
// buffer and answers their count in pInCifras. Any other number raises rtl::Exception.
void CargarCifras(int& pInCifras, long double pExNumero);

// The words of the first pInCifras figures of the buffer, each word followed by one blank ("UN MIL UN ",
// "CIENTO  UN ", "DOS MILLONES DE "); empty for 0. Groups of thousands, millions, thousands of millions
// and billions; "DE " follows the millions (or, when no millions are written, the billions) word of a
// number of seven figures or more whose last six are 0.
QString CifrasALetras(int pInCifras);

// The word for "11" to "19" ("ONCE" ... "DIECINUEVE"); empty for any other text.
QString TextoOnceADiecinueve(const QString& pStNumero);

// The field's text, pStDefecto when it is Null (also when the dataset has no record). Raises
// rtl::Exception "DataSet No Asignado" for a null dataset and "Campo No Asignado" for a missing field.
QString CampoComoTexto(const data::TDataSet* pDsDatos, const QString& pStCampo, const QString& pStDefecto);

// Sets the SQL text property named pStPropiedad (ASCII case ignored) of the dataset and answers whether it
// was set; failures are swallowed. In this data layer the SQL text a dataset holds is the command text
// of a client dataset, and that is what "SQL" names; any other dataset or property name answers false.
bool AsignarSQLDataset(data::TDataSet* pDsDatos, const QString& pStPropiedad, const QString& pStTexto);
