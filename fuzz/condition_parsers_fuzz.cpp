// libFuzzer target: the dataset filter text and the host's selection of employees, on any text. A text
// must parse or be refused with rtl::Exception; a filter that parses must evaluate on a row.

#include "catalog/host_condition.h"
#include "platform/data/FilterExpression.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// Paired by position with the names in Resolve: ACTIVO stands at index 4 there and so gets field
// 4, a boolean. A new column must go at the same place in both lists and get a case in RowValue.
const std::vector<data::TFilterField>& Fields()
{
    static const std::vector<data::TFilterField> fields = {
        {0, data::TFieldType::ftSmallint}, {1, data::TFieldType::ftFloat},
        {2, data::TFieldType::ftString},   {3, data::TFieldType::ftDate},
        {4, data::TFieldType::ftBoolean},  {5, data::TFieldType::ftInteger}};
    return fields;
}

std::optional<data::TFilterField> Resolve(const QString& name)
{
    static const QStringList names = {QStringLiteral("COD_EMPR"), QStringLiteral("COD_EMPL"),
                                      QStringLiteral("NRO_CONT"), QStringLiteral("FEC_INGR"),
                                      QStringLiteral("ACTIVO"),   QStringLiteral("SEC_CUEN")};
    // Names match in any case; one outside the list gives nullopt, which is how the parser hears
    // of an unknown column.
    const qsizetype index = names.indexOf(name.toUpper());
    if (index < 0)
        return std::nullopt;
    return Fields()[static_cast<std::size_t>(index)];
}

// Each value has the type that Fields declares for its number. Field 5 has no case and falls to
// the default, so an evaluated filter can also meet a null.
rtl::Variant RowValue(int field)
{
    switch (field) {
    case 0:
        return std::int16_t{1};
    case 1:
        return 1020304.0;
    case 2:
        return QStringLiteral("C-1");
    case 3:
        return rtl::Variant::FromDate(rtl::EncodeDate(2024, 6, 30));
    case 4:
        return true;
    default:
        return rtl::Variant::Null();
    }
}

void Filter(const QString& text)
{
    // The results are dropped, since the target looks for crashes. Another kind of exception is
    // not caught here and ends the run as a finding.
    try {
        const auto expression = data::TFilterExpression::Parse(text, &Resolve);
        expression->Evaluate(&RowValue);
        expression->EqualityTerms();
    } catch (const rtl::Exception&) {
    }
}

void HostSelection(const QString& text)
{
    static const std::vector<catalog::TConditionTable> tables = {
        {u'a', {QStringLiteral("cod_empr"), QStringLiteral("cod_empl"), QStringLiteral("nro_cont")}},
        {u'b', {QStringLiteral("cod_empl"), QStringLiteral("nom_empl"), QStringLiteral("ape_empl")}},
        {u'c', {QStringLiteral("cod_carg")}},
        {u'd', {QStringLiteral("cod_ccos")}}};
    try {
        catalog::ParseHostSelection(text, tables, QStringLiteral("PHOST"));
    } catch (const rtl::Exception&) {
    }
    // A try block of its own, so that a text refused as a host selection still reaches
    // ParseCondition.
    try {
        catalog::ParseCondition(text, tables, QStringLiteral("PCOND"));
    } catch (const rtl::Exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input has no terminating zero, so the size must be passed. Bytes that are not UTF-8
    // become replacement characters.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Filter(text);
    HostSelection(text);
    return 0;
}
