/*
 * Keeps an ordered list of named values and converts it to and from the variant array that travels
 * to the server. Name lookups go through IndexOf, and GetParametro adds what it does not find, so
 * writing, reading by name and loading an envelope share one rule for duplicates. The marker
 * functions are static and work on the array alone; they use the envelope's own name count to skip
 * its values. Markers are therefore appended after AssignToVarArray, which replaces the whole
 * array.
 */
#include "library/uTzrParametros.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QStringList>
#include <utility>

namespace {

// The form in which names are compared; the stored name keeps its own case and blanks.
QString NameKey(const QString& name)
{
    return rtl::UpperCase(rtl::Trim(name));
}

// A typed read that gives the neutral value for Empty, Null and anything that does not convert.
template <class Result, class Read> Result ReadOrNeutral(const rtl::Variant& value, Read read)
{
    // Checked before the conversion, so the result for a missing value does not depend on how the
    // variant converts Empty or Null.
    if (value.IsEmpty() || value.IsNull())
        return Result{};
    try {
        return read(value);
    } catch (const rtl::Exception&) {
        return Result{};
    }
}

// The text of an element, or the empty text when the element is not a value that reads as text.
QString TextOf(const rtl::Variant& value)
{
    return ReadOrNeutral<QString>(value, [](const rtl::Variant& v) { return v.ToString(); });
}

// Index of the first element that may hold a marker: the one right after the envelope when the array
// starts with one, else 0.
int FirstMarkerIndex(const rtl::Variant& array)
{
    // The envelope takes count + 3 elements: tag, names, values and the closing Empty. With names
    // "pA;pB" there is one separator, so count is 2 and markers start at index 5. The min keeps
    // the index inside an array that was cut short.
    const int length = TzrParametros::LongitudVarArray(array);
    if (length == 0 || !array[0].IsText() || array[0].ToString() != TzrParametros::EnvelopeTag)
        return 0;
    const QString names = length > 1 ? TextOf(array[1]) : QString();
    const int count = names.isEmpty() ? 0 : static_cast<int>(names.count(u';')) + 1;
    return std::min(count + 3, length);
}

} // namespace

TzrParametro::TzrParametro(QString pNombre, rtl::Variant pValor)
    : FValor(std::move(pValor)), FNombre(std::move(pNombre))
{
}

QString TzrParametro::AsString() const
{
    return TextOf(FValor);
}

std::int32_t TzrParametro::AsInteger() const
{
    return ReadOrNeutral<std::int32_t>(FValor, [](const rtl::Variant& v) { return v.ToInteger(); });
}

double TzrParametro::AsFloat() const
{
    return ReadOrNeutral<double>(FValor, [](const rtl::Variant& v) { return v.ToDouble(); });
}

bool TzrParametro::AsBoolean() const
{
    return ReadOrNeutral<bool>(FValor, [](const rtl::Variant& v) { return v.ToBoolean(); });
}

rtl::TDateTime TzrParametro::AsDateTime() const
{
    return ReadOrNeutral<rtl::TDateTime>(FValor, [](const rtl::Variant& v) { return v.ToDateTime(); });
}

int TzrParametros::LongitudVarArray(const rtl::Variant& pArray)
{
    return pArray.ArrayLength();
}

int TzrParametros::GetIndexParametro(const QString& pParametro, const rtl::Variant& pVarArray)
{
    const QString marker = rtl::UpperCase(pParametro);
    const int first = FirstMarkerIndex(pVarArray);
    // Runs from the end, so the last of several equal markers is found first. Only the marker
    // asked for is upper-cased; an element that holds it in lower case does not match.
    for (int i = LongitudVarArray(pVarArray) - 1; i >= first; --i) {
        const rtl::Variant& element = pVarArray[i];
        if (element.IsText() && element.ToString().startsWith(marker))
            return i;
    }
    return -1;
}

void TzrParametros::IncludeSpecialParam(const QString& pParametro, const QString& pValor,
                                        rtl::Variant& pVarArray)
{
    const rtl::Variant element = rtl::UpperCase(pParametro) + pValor;
    // Anything without elements, be it a scalar, Empty or an array of length 0, is replaced by a
    // new array of one element.
    if (LongitudVarArray(pVarArray) > 0)
        pVarArray.Elements().push_back(element);
    else
        pVarArray = rtl::Variant::ArrayOf({element});
}

QString TzrParametros::ExtractSpecialParam(const QString& pParametro, rtl::Variant& pVarArray)
{
    const int index = GetIndexParametro(pParametro, pVarArray);
    if (index < 0)
        return {};
    // Copied out before the erase below removes the element. Cutting by the length of pParametro
    // works because folding ASCII case does not change a marker's length.
    const QString value = rtl::Trim(pVarArray[index].ToString().mid(pParametro.size()));
    auto& elements = pVarArray.Elements();
    elements.erase(elements.begin() + index);
    // "NULL" tells a marker without a value from an absent one, which answers the empty text
    // above.
    return value.isEmpty() ? QStringLiteral("NULL") : value;
}

TzrParametros& TzrParametros::Clear()
{
    while (!FLista.empty())
        FLista.pop_back();
    return *this;
}

QString TzrParametros::ToString() const
{
    QString text;
    for (const auto& parametro : FLista)
        text += parametro->Nombre() + QStringLiteral(" = ") + parametro->AsString() + QStringLiteral("\r\n");
    return text;
}

TzrParametro* TzrParametros::ByIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FLista[static_cast<std::size_t>(Index)].get();
}

int TzrParametros::IndexOf(const QString& pNombre) const
{
    const QString key = NameKey(pNombre);
    for (int i = 0; i < Count(); ++i)
        if (NameKey(FLista[static_cast<std::size_t>(i)]->Nombre()) == key)
            return i;
    return -1;
}

TzrParametros& TzrParametros::SetParam(const QString& pNombre, const rtl::Variant& pValor)
{
    GetParametro(pNombre).SetValor(pValor);
    return *this;
}

void TzrParametros::DeleteParam(const QString& pNombre)
{
    const int index = IndexOf(pNombre);
    if (index >= 0)
        FLista.erase(FLista.begin() + index);
}

TzrParametro& TzrParametros::GetParametro(const QString& pNombre)
{
    const int index = IndexOf(pNombre);
    if (index >= 0)
        return *FLista[static_cast<std::size_t>(index)];
    // Parameters live on the heap, so references handed out earlier survive when the vector grows.
    FLista.push_back(std::make_unique<TzrParametro>(pNombre));
    return *FLista.back();
}

TzrParametros& TzrParametros::AssignToVarArray(rtl::Variant& pVarArray)
{
    // An empty list gives an array of length 0, without tag or closing element.
    if (FLista.empty()) {
        pVarArray = rtl::Variant::Array(0);
        return *this;
    }
    QStringList names;
    std::vector<rtl::Variant> elements;
    elements.reserve(FLista.size() + 3);
    elements.emplace_back(EnvelopeTag);
    elements.emplace_back(); // the joined names, filled below
    for (const auto& parametro : FLista) {
        names << parametro->Nombre();
        elements.push_back(parametro->Valor());
    }
    // Names go out as stored. The reader splits at ";", so a name must not contain one; a value
    // may.
    elements[1] = names.join(u';');
    elements.emplace_back(); // the closing Empty element
    pVarArray = rtl::Variant(std::move(elements));
    return *this;
}

TzrParametros& TzrParametros::AssignFromVarArray(const rtl::Variant& pVarArray)
{
    // The old content goes first, so an array that is no envelope leaves the list empty.
    Clear();
    const int length = LongitudVarArray(pVarArray);
    if (length == 0 || !pVarArray[0].IsText() || pVarArray[0].ToString() != EnvelopeTag)
        return *this;
    const QString joined = length > 1 ? TextOf(pVarArray[1]) : QString();
    if (joined.isEmpty())
        return *this;
    const QStringList names = joined.split(u';');
    // Stops at the shorter of names and values: three names in an array of length 4 fill two
    // parameters. Going through GetParametro folds a repeated name into one parameter, which keeps
    // the later value.
    for (int i = 0; i < names.size() && i + 2 < length; ++i)
        GetParametro(names[i]).SetValor(pVarArray[i + 2]);
    return *this;
}
