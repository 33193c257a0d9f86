/*
 * Keeps a query's named parameters and finds their names in SQL text. Each entry points to a slot
 * with a data type and a value, and entries of one name in a list point to the same slot, so a
 * write through one shows in all. The setters convert through Store, while Clear, Assign and
 * AssignValues write slots directly. DeclareFromSQL rebuilds the list from the names ParseSQL
 * scans, carrying over the slots' contents.
 */
#include "platform/data/Params.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QHash>
#include <memory>
#include <utility>

namespace data {

namespace {

// The value as a parameter of the type holds it; an untyped parameter takes any value as it is.
rtl::Variant Converted(const rtl::Variant& value, TFieldType type)
{
    return type == TFieldType::ftUnknown ? value : CoerceToFieldType(value, type, 0);
}

// Decides both where a name ends and whether a ":" may start one. Letters are Unicode letters, so
// ":año" is a whole name.
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#' || c == u'$';
}

// Index just past the quoted text that opens at start. A doubled quote needs no care of its own: it
// closes the text and opens the next one at once, and nothing between them is scanned.
qsizetype SkipQuoted(const QString& sql, qsizetype start)
{
    // Searches for the same character that opened the text, so one function serves both kinds of
    // quote. Without a closing one, the rest of the SQL counts as quoted.
    const qsizetype close = sql.indexOf(sql[start], start + 1);
    return close < 0 ? sql.size() : close + 1;
}

qsizetype SkipLineComment(const QString& sql, qsizetype start)
{
    // Starts past both dashes and stops on the line break, which ParseSQL then steps over as an
    // ordinary character.
    qsizetype i = start + 2;
    while (i < sql.size() && sql[i] != u'\n' && sql[i] != u'\r')
        ++i;
    return i;
}

qsizetype SkipBlockComment(const QString& sql, qsizetype start)
{
    const qsizetype close = sql.indexOf(QStringLiteral("*/"), start + 2);
    return close < 0 ? sql.size() : close + 2;
}

} // namespace

// The slot must not be null, since the accessors dereference it unchecked.
TParam::TParam(QString name, TParamType paramType, std::shared_ptr<TSlot> slot)
    : FName(std::move(name)), FParamType(paramType), FSlot(std::move(slot))
{
}

// Converts first, so that a value that does not convert leaves the parameter as it was.
void TParam::Store(TFieldType type, const rtl::Variant& value)
{
    rtl::Variant converted = Converted(value, type);
    FSlot->DataType = type;
    FSlot->Value = std::move(converted);
}

void TParam::SetDataType(TFieldType value)
{
    // Value() refers into the slot about to be written, which works because Store converts into a
    // local first.
    Store(value, Value());
}

void TParam::SetValue(const rtl::Variant& value)
{
    Store(DataType(), value);
}

bool TParam::IsNull() const
{
    return Value().IsNull() || Value().IsEmpty();
}

void TParam::Clear()
{
    // Bypasses Store, as there is nothing to convert; every entry of the name becomes Null.
    FSlot->Value = rtl::Variant::Null();
}

void TParam::SetAsString(const QString& value)
{
    Store(TFieldType::ftString, value);
}

void TParam::SetAsSmallInt(std::int32_t value)
{
    // The 32-bit argument reaches the conversion whole, so 70000 raises instead of being cut to 16
    // bits at the call.
    Store(TFieldType::ftSmallint, value);
}

void TParam::SetAsInteger(std::int32_t value)
{
    Store(TFieldType::ftInteger, value);
}

void TParam::SetAsFloat(double value)
{
    Store(TFieldType::ftFloat, value);
}

void TParam::SetAsCurrency(double value)
{
    Store(TFieldType::ftCurrency, value);
}

void TParam::SetAsDate(rtl::TDateTime value)
{
    // The type ftDate is what drops the time of day; SetAsDateTime passes the same kind of variant
    // under ftDateTime and keeps it.
    Store(TFieldType::ftDate, rtl::Variant::FromDate(value));
}

void TParam::SetAsDateTime(rtl::TDateTime value)
{
    Store(TFieldType::ftDateTime, rtl::Variant::FromDate(value));
}

void TParam::SetAsBoolean(bool value)
{
    Store(TFieldType::ftBoolean, value);
}

QString TParam::AsString() const
{
    return Value().ToString();
}

std::int32_t TParam::AsInteger() const
{
    // Tested first so that an unassigned value reads as zero without reaching the conversion. The
    // other numeric, date and Boolean readers do the same.
    return IsNull() ? 0 : Value().ToInteger();
}

double TParam::AsFloat() const
{
    return IsNull() ? 0.0 : Value().ToDouble();
}

rtl::TDateTime TParam::AsDateTime() const
{
    return IsNull() ? 0.0 : Value().ToDateTime();
}

bool TParam::AsBoolean() const
{
    return IsNull() ? false : Value().ToBoolean();
}

TParams::TParams(const TParams& other)
{
    Assign(other);
}

TParams& TParams::operator=(const TParams& other)
{
    Assign(other);
    return *this;
}

TParam& TParams::Items(int index)
{
    // The const overload holds the only implementation. Casting const away is valid because this
    // object is itself not const here.
    return const_cast<TParam&>(std::as_const(*this).Items(index));
}

const TParam& TParams::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw rtl::Exception(
            QStringLiteral("El índice de parámetro %1 está fuera de rango: hay %2 parámetros")
                .arg(index)
                .arg(Count()));
    return *FItems[static_cast<std::size_t>(index)];
}

TParam* TParams::FindParam(const QString& name)
{
    return const_cast<TParam*>(std::as_const(*this).FindParam(name));
}

const TParam* TParams::FindParam(const QString& name) const
{
    for (const auto& item : FItems) {
        if (rtl::SameText(item->Name(), name))
            return item.get();
    }
    return nullptr;
}

TParam& TParams::ParamByName(const QString& name)
{
    return const_cast<TParam&>(std::as_const(*this).ParamByName(name));
}

const TParam& TParams::ParamByName(const QString& name) const
{
    const TParam* param = FindParam(name);
    if (param == nullptr)
        throw rtl::Exception(QStringLiteral("No se encontró el parámetro '%1'").arg(name));
    return *param;
}

TParam& TParams::CreateParam(TFieldType dataType, const QString& name, TParamType paramType)
{
    const TParam* existing = FindParam(name);
    // Sharing the existing slot is what keeps all entries of a name at one value.
    auto slot = existing != nullptr ? existing->FSlot : std::make_shared<TParam::TSlot>();
    // Uses new because std::make_unique cannot reach the private constructor.
    std::unique_ptr<TParam> param(new TParam(name, paramType, std::move(slot)));
    // Typed before it is appended, so that a shared value that does not convert raises with the
    // list unchanged.
    if (dataType != TFieldType::ftUnknown)
        param->SetDataType(dataType);
    FItems.push_back(std::move(param));
    return *FItems.back();
}

void TParams::Clear()
{
    FItems.clear();
}

// Built aside and swapped in, so that a list assigned from itself, or a failure half-way, leaves it whole.
void TParams::Assign(const TParams& other)
{
    TParams copy;
    // ftUnknown avoids a conversion; type and value are then copied together. For a repeated name,
    // CreateParam finds the copy's own slot and the same contents are written again.
    for (const auto& item : other.FItems)
        *copy.CreateParam(TFieldType::ftUnknown, item->Name(), item->ParamType()).FSlot = *item->FSlot;
    FItems = std::move(copy.FItems);
}

void TParams::AssignValues(const TParams& other)
{
    for (const auto& item : FItems) {
        // Copies type and value as a pair, so no conversion takes place and this list's former
        // type does not matter.
        if (const TParam* source = other.FindParam(item->Name()))
            *item->FSlot = *source->FSlot;
    }
}

std::vector<rtl::Variant> TParams::ParamValues() const
{
    std::vector<rtl::Variant> values;
    values.reserve(FItems.size());
    for (const auto& item : FItems)
        values.push_back(item->Value());
    return values;
}

void TParams::SetParamValues(const std::vector<rtl::Variant>& values)
{
    // Checked before anything is set, so a wrong count changes nothing.
    if (values.size() != FItems.size())
        throw rtl::Exception(
            QStringLiteral("La cantidad de valores (%1) no coincide con la de parámetros de la consulta (%2)")
                .arg(values.size())
                .arg(Count()));
    // If values[i] does not convert, the entries before i already hold their new values.
    for (std::size_t i = 0; i < values.size(); ++i)
        FItems[i]->SetValue(values[i]);
}

QStringList TParams::ParseSQL(const QString& sql)
{
    QStringList names;
    const qsizetype length = sql.size();
    qsizetype i = 0;
    while (i < length) {
        const QChar c = sql[i];
        // A null character at the end of the text lets the two-character tests below fail without
        // reading past it.
        const QChar next = i + 1 < length ? sql[i + 1] : QChar();
        if (c == u'\'' || c == u'"') {
            i = SkipQuoted(sql, i);
        } else if (c == u'-' && next == u'-') {
            i = SkipLineComment(sql, i);
        } else if (c == u'/' && next == u'*') {
            i = SkipBlockComment(sql, i);
        } else if (c == u':' && next == u':') {
            // Both colons are skipped at once; otherwise the second one in "x::date" would start a
            // parameter named "date".
            i += 2;
        } else if (c == u':' && (i == 0 || !IsNameChar(sql[i - 1]))) {
            qsizetype end = i + 1;
            while (end < length && IsNameChar(sql[end]))
                ++end;
            // A ":" with no name after it, as in ":=", adds nothing, but the scan still moves past
            // it.
            if (end > i + 1)
                names.append(sql.mid(i + 1, end - i - 1));
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

void TParams::DeclareFromSQL(const QString& sql)
{
    // A text may use thousands of parameters (a list of selected contracts): names are matched through
    // an index by their SameText key, not one against another.
    QHash<QString, const TParam*> given;
    // Entries of one name share a slot, so the type and value found here do not depend on which
    // entry the index holds.
    for (const auto& item : FItems)
        given.insert(rtl::UpperCase(item->Name()), item.get()); // the first of a name wins, as FindParam
    QHash<QString, std::shared_ptr<TParam::TSlot>> slots;
    // Built aside, so the pointers in given stay valid until the end and a failure leaves the old
    // list whole.
    TParams declared;
    for (const QString& name : ParseSQL(sql)) {
        const QString key = rtl::UpperCase(name);
        // Empty at the first occurrence of a name and filled below; later ones reuse it. If ID
        // held 5, a text with ":id" and ":Id" gives two entries, each with its own spelling,
        // sharing one slot that holds 5.
        std::shared_ptr<TParam::TSlot>& slot = slots[key];
        if (!slot) {
            const TParam* source = given.value(key);
            slot =
                source ? std::make_shared<TParam::TSlot>(*source->FSlot) : std::make_shared<TParam::TSlot>();
        }
        // Bypasses CreateParam, whose FindParam would search the whole list for each name.
        declared.FItems.push_back(std::unique_ptr<TParam>(new TParam(name, TParamType::ptInput, slot)));
    }
    *this = std::move(declared);
}

} // namespace data
