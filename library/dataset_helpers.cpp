#include "library/dataset_helpers.h"

#include "library/variant_array_helpers.h"
#include "platform/data/Field.h"
#include "platform/data/FieldTypes.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

// Disables a dataset's controls and, when asked, remembers its record. Restore goes back to that record
// while it is still valid and enables the controls again. When a failure leaves early, the destructor
// restores instead and swallows a failure of its own, so that the first failure is the one reported.
class SavedCursor {
public:
    SavedCursor(data::TDataSet& dataSet, bool keepRecord)
        : FDataSet(dataSet), FBookmark(keepRecord ? dataSet.GetBookmark() : data::InvalidBookmark)
    {
        FDataSet.DisableControls();
    }
    SavedCursor(const SavedCursor&) = delete;
    SavedCursor& operator=(const SavedCursor&) = delete;

    ~SavedCursor()
    {
        if (!FPending)
            return;
        try {
            Restore();
        } catch (const std::exception&) {
        }
    }

    void Restore()
    {
        FPending = false;
        try {
            if (FBookmark != data::InvalidBookmark && FDataSet.BookmarkValid(FBookmark))
                FDataSet.GotoBookmark(FBookmark);
        } catch (...) {
            FDataSet.EnableControls();
            throw;
        }
        FDataSet.EnableControls();
    }

private:
    data::TDataSet& FDataSet;
    data::TBookmark FBookmark;
    bool FPending = true;
};

bool IsDataField(const data::TField& field)
{
    return field.FieldKind() == data::TFieldKind::fkData;
}

// The names of a ";"-separated list, trimmed, without empty ones; all the dataset's field names when
// none is left.
QStringList FieldNames(const data::TDataSet& dataSet, const QString& names)
{
    QStringList result;
    for (const QString& name : names.split(u';')) {
        const QString trimmed = rtl::Trim(name);
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    if (result.isEmpty())
        for (int i = 0; i < dataSet.FieldCount(); ++i)
            result.append(dataSet.Fields(i).FieldName());
    return result;
}

bool HasRecords(const data::TDataSet& dataSet)
{
    return dataSet.Active() && !dataSet.IsEmpty();
}

// A new open table with the data field definitions of the source, and the pairs (range field, source
// field) of the fields whose values it takes.
using FieldPairs = std::vector<std::pair<data::TField*, const data::TField*>>;

FieldPairs CreateLike(data::TClientDataSet& range, const data::TDataSet& source)
{
    for (int i = 0; i < source.FieldCount(); ++i)
        if (IsDataField(source.Fields(i)))
            range.FieldDefs().push_back(source.Fields(i).Def());
    range.CreateDataSet();
    FieldPairs pairs;
    for (int i = 0; i < source.FieldCount(); ++i) {
        const data::TField& field = source.Fields(i);
        if (IsDataField(field) && !field.ReadOnly())
            pairs.emplace_back(&range.FieldByName(field.FieldName()), &field);
    }
    return pairs;
}

void AppendCopy(data::TClientDataSet& range, const FieldPairs& pairs)
{
    range.Append();
    for (const auto& [target, origin] : pairs)
        target->SetValue(origin->Value());
    range.Post();
}

void CopyBytes(data::TField& target, const data::TField& origin)
{
    try {
        // A null blob stays null rather than becoming one of no bytes.
        if (origin.IsNull())
            target.Clear();
        else
            target.SetAsBytes(origin.AsBytes());
    } catch (const rtl::Exception&) {
        // A blob that cannot be taken over leaves the destination's as it was.
    }
}

} // namespace

QString RangoRegistrosXML(data::TClientDataSet& pCdDatos, int pInPrimero, int pInUltimo)
{
    try {
        if (!pCdDatos.Active())
            return {};
        SavedCursor cursor(pCdDatos, true);
        data::TClientDataSet range;
        const FieldPairs pairs = CreateLike(range, pCdDatos);
        const int first = std::max(pInPrimero, 1);
        const int last = std::min(pInUltimo, pCdDatos.RecordCount());
        if (first <= last) {
            pCdDatos.SetRecNo(first);
            AppendCopy(range, pairs);
            while (pCdDatos.RecNo() < last && pCdDatos.MoveBy(1) == 1)
                AppendCopy(range, pairs);
        }
        const QString xml = range.XMLData();
        cursor.Restore();
        return xml;
    } catch (const std::exception&) {
        return {};
    }
}

void ValoresCampos(const data::TDataSet& pDsDatos, const QString& pStCampos, rtl::Variant& pVaValores)
{
    if (!HasRecords(pDsDatos)) {
        pVaValores = rtl::Variant::Array(0);
        return;
    }
    std::vector<rtl::Variant> values;
    for (const QString& name : FieldNames(pDsDatos, pStCampos)) {
        const data::TField* field = pDsDatos.FindField(name);
        values.push_back(field ? field->Value() : rtl::Variant::Null());
    }
    pVaValores = rtl::Variant(std::move(values));
}

QString CamposNoExistentes(const data::TDataSet& pDsDatos, const QString& pStCampos)
{
    if (!HasRecords(pDsDatos))
        return {};
    QStringList missing;
    for (const QString& name : FieldNames(pDsDatos, pStCampos))
        if (!pDsDatos.FindField(name))
            missing.append(name);
    return missing.join(u';');
}

data::TDataSet& IrARegistro(data::TDataSet& pDsDatos, int pInRegistro)
{
    if (pInRegistro > 0 && pInRegistro != pDsDatos.RecNo()) {
        SavedCursor cursor(pDsDatos, false);
        pDsDatos.MoveBy(pInRegistro - pDsDatos.RecNo());
        cursor.Restore();
    }
    return pDsDatos;
}

data::TDataSet& PrimerRegistro(data::TDataSet& pDsDatos)
{
    pDsDatos.First();
    return pDsDatos;
}

data::TDataSet& SiguienteRegistro(data::TDataSet& pDsDatos)
{
    pDsDatos.Next();
    return pDsDatos;
}

void CopiarRegistro(data::TClientDataSet& pCdDestino, const data::TClientDataSet& pCdOrigen,
                    const QString& pStExcluir)
{
    if (!HasRecords(pCdOrigen))
        return;
    const data::TDataSetState state = pCdDestino.State();
    if (state != data::TDataSetState::dsEdit && state != data::TDataSetState::dsInsert) {
        if (pCdDestino.IsEmpty())
            pCdDestino.Append();
        else
            pCdDestino.Edit();
    }
    const QStringList excluded = pStExcluir.split(u';');
    for (int i = 0; i < pCdDestino.FieldCount(); ++i) {
        data::TField& target = pCdDestino.Fields(i);
        const data::TField* origin = pCdOrigen.FindField(target.FieldName());
        if (!origin || TextoEnArreglo(target.FieldName(), excluded))
            continue;
        // Memo fields hold text and take the text path: their values compare as variants.
        if (target.DataType() == data::TFieldType::ftBlob)
            CopyBytes(target, *origin);
        else if (target.Value() != origin->Value())
            target.SetValue(origin->Value());
    }
}

void CopiarRegistros(data::TClientDataSet& pCdDestino, data::TClientDataSet& pCdOrigen,
                     const QString& pStExcluir)
{
    if (!HasRecords(pCdOrigen))
        return;
    pCdDestino.Cancel();
    SavedCursor origin(pCdOrigen, true);
    SavedCursor destination(pCdDestino, false);
    for (pCdOrigen.First(); !pCdOrigen.Eof(); pCdOrigen.Next()) {
        pCdDestino.Append();
        CopiarRegistro(pCdDestino, pCdOrigen, pStExcluir);
        pCdDestino.Post();
    }
    pCdDestino.First();
    destination.Restore();
    origin.Restore();
}

void CopiarTabla(data::TClientDataSet& pCdDestino, data::TClientDataSet& pCdOrigen)
{
    CopiarRegistros(pCdDestino, pCdOrigen, QString());
}
