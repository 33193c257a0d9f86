#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One named value of a parameter list. Typed reads never raise: Empty, Null or a value that does not
// convert reads as the neutral value (empty text, 0, 0.0, False, day 0).
class TzrParametro {
public:
    explicit TzrParametro(QString pNombre, rtl::Variant pValor = rtl::Variant::Null());

    const QString& Nombre() const { return FNombre; }
    void SetNombre(const QString& pNombre) { FNombre = pNombre; }

    const rtl::Variant& Valor() const { return FValor; }
    void SetValor(const rtl::Variant& pValor) { FValor = pValor; }

    QString AsString() const;
    void SetAsString(const QString& pValor) { FValor = pValor; }
    std::int32_t AsInteger() const;
    void SetAsInteger(std::int32_t pValor) { FValor = pValor; }
    double AsFloat() const;
    void SetAsFloat(double pValor) { FValor = pValor; }
    bool AsBoolean() const;
    void SetAsBoolean(bool pValor) { FValor = pValor; }
    // A date written through AsDate travels as a plain double; through AsDateTime, as a date.
    rtl::TDateTime AsDate() const { return AsDateTime(); }
    void SetAsDate(rtl::TDateTime pValor) { FValor = pValor; }
    rtl::TDateTime AsDateTime() const;
    void SetAsDateTime(rtl::TDateTime pValor) { FValor = rtl::Variant::FromDate(pValor); }

private:
    rtl::Variant FValor;
    QString FNombre;
};

// Ordered list of named values, and its transport envelope: the variant array that carries the list to
// the application server and back. The envelope is a wire format:
//
//   [0] "<%PARAMETROS%>"   [1] the names joined by ";"   [2..n+1] the n values   [n+2] Empty
//
// Marker elements ("<%MARKER%>" immediately followed by a value) ride after the envelope.
//
// Names match without regard to ASCII case and surrounding blanks; a name is stored as first given.
// The list owns its parameters; a parameter handed out stays valid until the next Clear, DeleteParam,
// AssignFromVarArray or the list's destruction. No operation raises for bad input.
class TzrParametros {
public:
    static inline const QString EnvelopeTag = QStringLiteral("<%PARAMETROS%>");

    TzrParametros() = default;
    TzrParametros(const TzrParametros&) = delete;
    TzrParametros& operator=(const TzrParametros&) = delete;

    // Marker elements. A marker is matched only as the prefix of a text element that lies after the
    // envelope (when the array starts with one), so that a parameter value that happens to hold a
    // marker's text is never taken for it. The last matching element wins.
    static int GetIndexParametro(const QString& pParametro, const rtl::Variant& pVarArray);
    static void IncludeSpecialParam(const QString& pParametro, const QString& pValor,
                                    rtl::Variant& pVarArray);
    // The marker's value, trimmed, and the element removed; "NULL" when the marker has no value; the empty
    // text, with the array untouched, when the marker is absent.
    static QString ExtractSpecialParam(const QString& pParametro, rtl::Variant& pVarArray);
    static int LongitudVarArray(const rtl::Variant& pArray);

    TzrParametros& Clear();
    // One line "name = value" per parameter, each ended by CR LF.
    QString ToString() const;
    int Count() const { return static_cast<int>(FLista.size()); }
    TzrParametro* ByIndex(int Index) const;
    TzrParametros& SetParam(const QString& pNombre, const rtl::Variant& pValor);
    void DeleteParam(const QString& pNombre);
    TzrParametros& AssignToVarArray(rtl::Variant& pVarArray);
    TzrParametros& AssignFromVarArray(const rtl::Variant& pVarArray);

    // The parameter of that name, added with a Null value when the list does not hold it.
    TzrParametro& Parametro(const QString& pNombre) { return GetParametro(pNombre); }
    TzrParametro& operator[](const QString& pNombre) { return GetParametro(pNombre); }

private:
    TzrParametro& GetParametro(const QString& pNombre);
    int IndexOf(const QString& pNombre) const;

    std::vector<std::unique_ptr<TzrParametro>> FLista;
};
