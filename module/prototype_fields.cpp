// The prototype fields of the parameter form: the indemnity prototype of the prose-style report and the
// commission, overtime and bonus prototypes, each code shown with its name.

#include "catalog/DNmFespo.h"
#include "library/DLLUFORM.h"
#include "library/UGnLibre.h"
#include "module/UNmFespo.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/data/Field.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/ui/Application.h"
#include "platform/ui/OptionControls.h"

#include <QLineEdit>

namespace {

// The application's Tag holds the company number, and the picker queries here filter COD_EMPR by
// it.
std::int32_t Company()
{
    return ui::TApplication::Instance().Tag();
}

// Gives an empty string when the query is closed or found no row, so a caller can tell an unknown
// code by its empty name.
QString PrototypeName(const SClientDataSet& names)
{
    return names.Active() && !names.IsEmpty()
               ? names.FieldByName(QStringLiteral("NOM_PROT")).AsString().trimmed()
               : QString();
}

} // namespace

// Empty text returns before StrToInt, which would raise on it. The name set here is what
// EdtProtIndemExit goes by.
void TFrmNmFespo::EdtProtIndemChange()
{
    if (EdtProtIndem->Text().isEmpty())
        return;
    // A code that is not a number raises the conversion error.
    TDtmGnLibre::ReConsultar(DtmNmFespo->QryNmTprot, {Company(), rtl::StrToInt(EdtProtIndem->Text())});
    EdtNomIndem->setText(PrototypeName(DtmNmFespo->QryNmTprot));
}

// Makes no query of its own: a code whose requery left EdtNomIndem empty counts as nonexistent,
// while an empty code passes.
void TFrmNmFespo::EdtProtIndemExit()
{
    if (EdtNomIndem->text().isEmpty() && !EdtProtIndem->Text().isEmpty())
        throw rtl::Exception(QStringLiteral("El Prototipo [") + EdtProtIndem->Text() +
                             QStringLiteral("], no existe."));
}

// Unlike EdtProtIndemChange, this does not raise on text that is not a number: it gives 0, as it
// does for an empty edit.
std::int16_t TFrmNmFespo::ObtenerProtIndem() const
{
    int code = 0;
    return static_cast<std::int16_t>(rtl::TryStrToInt(EdtProtIndem->Text(), code) ? code : 0);
}

void TFrmNmFespo::VPFProtIndemClick()
{
    VPFProtIndem->SetSQL({QStringLiteral("SELECT COD_PROT, NOM_PROT"), QStringLiteral("FROM NM_TPROT"),
                          QStringLiteral("WHERE COD_EMPR = ") + QString::number(Company())});
    // COD_PROT stands first in the SELECT because the first result becomes the code. first() needs
    // a list that is not empty.
    if (CapturarDatosCampo(*VPFProtIndem) && !VPFProtIndem->Resultados().isEmpty())
        EdtProtIndem->SetText(VPFProtIndem->Resultados().first());
}

// The prototype the user picks goes into the code edit, whose change shows its name.
void TFrmNmFespo::PickPrototype(TVPField* picker, ui::TEdit* code)
{
    picker->SetSQL({QStringLiteral(" select cod_prot,nom_prot from nm_tprot "),
                    QStringLiteral("  where cod_empr =") + QString::number(Company())});
    if (CapturarValoresCampo(*picker) && !picker->Resultados().isEmpty())
        code->SetText(picker->Resultados().first());
}

void TFrmNmFespo::VPFProCoClick()
{
    PickPrototype(VPFProCo, Edit1);
}

void TFrmNmFespo::VPFProHEClick()
{
    PickPrototype(VPFProHE, Edit5);
}

void TFrmNmFespo::VPFProBoClick()
{
    PickPrototype(VPFProBo, Edit3);
}

// An empty code clears the name without a query, and a code that finds no row clears it too,
// through PrototypeName. The code is passed on as text, with no conversion here.
void TFrmNmFespo::RequeryPrototype(SClientDataSet& names, ui::TEdit* code, QLineEdit* display)
{
    if (code->Text().isEmpty()) {
        display->clear();
        return;
    }
    TDtmGnLibre::ReConsultar(names, {Company(), code->Text()});
    display->setText(PrototypeName(names));
}

void TFrmNmFespo::Edit1Change()
{
    RequeryPrototype(DtmNmFespo->QryNmGprotCo, Edit1, DBEdtProCo);
}

void TFrmNmFespo::Edit5Change()
{
    RequeryPrototype(DtmNmFespo->QryNmGprotHE, Edit5, DBEdtProHE);
}

void TFrmNmFespo::Edit3Change()
{
    RequeryPrototype(DtmNmFespo->QryNmGprotBo, Edit3, DBEdtProBo);
}

// Tests that the three codes are filled in, not that they name a prototype. The first empty one
// raises, so one message is reported at a time.
void TFrmNmFespo::ValidarFormatB() const
{
    if (Edit1->Text().isEmpty())
        throw rtl::Exception(QStringLiteral("Ingrese Prototipo Comisiones "));
    if (Edit5->Text().isEmpty())
        throw rtl::Exception(QStringLiteral("Ingrese Prototipo Horas Extras "));
    if (Edit3->Text().isEmpty())
        throw rtl::Exception(QStringLiteral("Ingrese Prototipo Bonificaciones "));
}
