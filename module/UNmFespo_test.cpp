#include "catalog/DNmFespo.h"
#include "library/DLLUFORM.h"
#include "module/UNmFespo.h"
#include "module/form_fixture.h"
#include "module/module_startup.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/TVPField.h"
#include "platform/OVorlixOPR/TVorlixDBgrid.h"
#include "platform/OVorlixOPR/TVsCmbCodigo.h"
#include "platform/OVorlixOPR/TVsFecha.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/OptionControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "report/DNmReporte.h"
#include "testing/DemoServer.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedEnvironment.h"
#include "testing/UiApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <deque>
#include <gtest/gtest.h>
#include <memory>

namespace {

using form_testing::ParameterFormTest;

// Both lists are compared with the radio group's whole item list, so their order and length count.
// Index 2 exists only in the longer one.
const QStringList FormatsAB{QStringLiteral("Formato A"), QStringLiteral("Formato B")};
const QStringList FormatsABC{QStringLiteral("Formato A"), QStringLiteral("Formato B"),
                             QStringLiteral("Formato C")};
// Expected subtitle of a definitive settlement outside the prose format. The Peruvian document has
// a title of its own, and the prose format takes its subtitle from the server.
const QString Final = QStringLiteral("Liquidación Final del Contrato de Trabajo");

// The eighteen options that the prose-style format takes no part in.
const QStringList NotInTarvoFormat{QStringLiteral("ChkBvacD"),
                                   QStringLiteral("ChkConsignacion"),
                                   QStringLiteral("ChkBanco"),
                                   QStringLiteral("ChkUtCarRel"),
                                   QStringLiteral("ChkImprimirConceptoFijo"),
                                   QStringLiteral("chkAreaRiesgo"),
                                   QStringLiteral("ChkExtCont"),
                                   QStringLiteral("ChkDatAdic"),
                                   QStringLiteral("chkBaseSeguridad"),
                                   QStringLiteral("chkFonCesan"),
                                   QStringLiteral("chkMotivoRetiro"),
                                   QStringLiteral("cboNivelDependencia"),
                                   QStringLiteral("EdtSalxDia"),
                                   QStringLiteral("RdoGrpDiasT"),
                                   QStringLiteral("ChkResumen"),
                                   QStringLiteral("RdgVisualizar2"),
                                   QStringLiteral("RdgMuestraPerfilLiquidacion"),
                                   QStringLiteral("RdgVisualizar")};

// One table covers the rules because they interact: the company brings its country and customer,
// the settlement type decides which formats are offered, and the format decides which options take
// part. A rule changed for one row can therefore break another.
TEST_F(ParameterFormTest, EveryOptionFollowsTypeFormatCountryAndCustomer)
{
    // Rows fill the fields by position, so a new field belongs at the end with a default, as the
    // two captions do. An empty name list checks nothing, and a control missing from a row's lists
    // is simply not examined there.
    struct TCase {
        const char* Name;
        int Company;
        // A pointer to member and not a widget: it is resolved against the form at the moment of
        // the click, so the table can be built once although the form is reloaded for each row.
        std::vector<std::pair<ui::TRadioGroup * TFrmNmFespo::*, int>> Clicks; // after the company change
        QStringList Formats;
        int Format;
        QString Subtitle;
        // Letter that the form derives from the type's radio index: 0 gives D, 1 gives P and 2
        // gives C.
        QString Letter;
        // Object names, looked up at run time. Enabled and hidden are independent states: in the
        // first row chkRenta and chkGenAnexos are both enabled and hidden. Names in the last two
        // lists must belong to check boxes, since they are fetched as such.
        QStringList Enabled, Disabled, Shown, Hidden, Checked, Unchecked;
        QString BankCaption = QStringLiteral("Imprime Banco/Corporación");
        QString SignatureCaption = QStringLiteral("Ruta Firma :");
    };
    const auto type = &TFrmNmFespo::RdGrpTipCesa;
    const auto format = &TFrmNmFespo::RdGpReporte;
    // The number in each row is the company, not its country: company 3 belongs to country 6, 4 to
    // 11 and 5 to 12. The order of clicks is part of a case. Choosing partial straight from format
    // A leaves GroupBox2 hidden, while going to format B first and then to partial shows it,
    // although both end with format index 0. In the same way, a type change from format C falls
    // back to index 0, because the list then has two formats.
    const std::vector<TCase> cases{
        {"country 1, definitive in format A",
         1,
         {},
         FormatsAB,
         0,
         Final,
         QStringLiteral("D"),
         {QStringLiteral("ChkImprimirConceptoFijo"), QStringLiteral("ChkSustitucion"),
          QStringLiteral("chkCesion"), QStringLiteral("chkRenta"), QStringLiteral("chkExcProt"),
          QStringLiteral("ChkConsignacion"), QStringLiteral("chkGenAnexos")},
         {QStringLiteral("chkCamNatu"), QStringLiteral("chkAgrpConce"), QStringLiteral("chkTomDesc"),
          QStringLiteral("chkMostrarDecBase"), QStringLiteral("chkVizFirm"),
          QStringLiteral("chkCorreoInstitucional"), QStringLiteral("edtRutaPDF"), QStringLiteral("btnPDF"),
          QStringLiteral("Label10"), QStringLiteral("edtRutEncabezado")},
         {QStringLiteral("RdGrpTipCesa1"), QStringLiteral("RdGrpTipCesa2"), QStringLiteral("RdGpReporte1"),
          QStringLiteral("RdgMuestraPerfilLiquidacion"), QStringLiteral("RdgVisualizar")},
         {QStringLiteral("lblRutFirma"), QStringLiteral("edtRutFirma"), QStringLiteral("Label8"),
          QStringLiteral("Label10"), QStringLiteral("edtRutEncabezado"), QStringLiteral("lblProtIndem"),
          QStringLiteral("EdtProtIndem"), QStringLiteral("chkCamNatu"), QStringLiteral("chkRenta"),
          QStringLiteral("GroupBox2"), QStringLiteral("ChkBanco"), QStringLiteral("chkGenAnexos")},
         {QStringLiteral("ChkExtCont"), QStringLiteral("chkMostrarDecBase"), QStringLiteral("chkVizFirm"),
          QStringLiteral("Chkbases"), QStringLiteral("ChkBvacD"), QStringLiteral("chkMotivoRetiro")},
         {QStringLiteral("ChkImprimirConceptoFijo"), QStringLiteral("chkBaseSeguridad"),
          QStringLiteral("chkGenAnexos"), QStringLiteral("chkAgrpConce"), QStringLiteral("chkTomDesc"),
          QStringLiteral("chkPDF"), QStringLiteral("chkCorreoInstitucional"),
          QStringLiteral("ChkSustitucion")}},
        {"country 1, definitive in format B",
         1,
         {{format, 1}},
         FormatsAB,
         1,
         Final,
         QStringLiteral("D"),
         {QStringLiteral("chkAgrpConce"), QStringLiteral("chkMostrarDecBase"), QStringLiteral("chkVizFirm")},
         {QStringLiteral("chkTomDesc")},
         {},
         {QStringLiteral("GroupBox2"), QStringLiteral("lblRutFirma")},
         {QStringLiteral("chkMostrarDecBase"), QStringLiteral("chkVizFirm")},
         {}},
        {"country 1, partial from format A",
         1,
         {{type, 1}},
         FormatsAB,
         0,
         QStringLiteral("Liquidación Parcial de Cesantías"),
         QStringLiteral("P"),
         {QStringLiteral("chkTomDesc")},
         {QStringLiteral("ChkImprimirConceptoFijo"), QStringLiteral("chkGenAnexos"),
          QStringLiteral("chkCamNatu"), QStringLiteral("ChkSustitucion"), QStringLiteral("chkCesion"),
          QStringLiteral("chkRenta"), QStringLiteral("chkMostrarDecBase")},
         {},
         {QStringLiteral("GroupBox2")},
         {},
         {QStringLiteral("chkGenAnexos")}},
        {"country 1, partial from format B shows the prototype pickers",
         1,
         {{format, 1}, {type, 1}},
         FormatsAB,
         0,
         QStringLiteral("Liquidación Parcial de Cesantías"),
         QStringLiteral("P"),
         {QStringLiteral("chkTomDesc")},
         {QStringLiteral("chkAgrpConce")},
         {QStringLiteral("GroupBox2")},
         {},
         {},
         {}},
        {"country 1, consigned",
         1,
         {{type, 2}},
         FormatsAB,
         0,
         QStringLiteral("Liquidación Consignada de Cesantías"),
         QStringLiteral("C"),
         {QStringLiteral("chkTomDesc")},
         {QStringLiteral("ChkSustitucion")},
         {},
         {QStringLiteral("GroupBox2")},
         {},
         {}},
        {"country 2 shows the social security base",
         2,
         {},
         FormatsAB,
         0,
         Final,
         QStringLiteral("D"),
         {},
         {},
         {},
         {QStringLiteral("lblRutFirma")},
         {QStringLiteral("chkBaseSeguridad"), QStringLiteral("ChkExtCont")},
         {QStringLiteral("ChkImprimirConceptoFijo")}},
        {"country 6, the Peruvian document",
         3,
         {},
         FormatsAB,
         0,
         QStringLiteral("LIQUIDACION DE BENEFICIOS SOCIALES"),
         QStringLiteral("D"),
         {},
         {QStringLiteral("ChkConsignacion"), QStringLiteral("ChkImprimirConceptoFijo")},
         {QStringLiteral("RdGrpTipCesa0"), QStringLiteral("RdGpReporte0"), QStringLiteral("lblRutFirma"),
          QStringLiteral("edtRutFirma"), QStringLiteral("Label8"), QStringLiteral("chkRenta")},
         {QStringLiteral("RdGrpTipCesa1"), QStringLiteral("RdGrpTipCesa2"), QStringLiteral("RdGpReporte1"),
          QStringLiteral("RdgMuestraPerfilLiquidacion"), QStringLiteral("RdgVisualizar")},
         {QStringLiteral("ChkImprimirConceptoFijo")},
         {QStringLiteral("ChkExtCont"), QStringLiteral("chkBaseSeguridad")}},
        {"country 11, partial severance is an indemnity",
         4,
         {{type, 1}},
         FormatsAB,
         0,
         QStringLiteral("Indemnización Por Tiempo de Servicios"),
         QStringLiteral("P"),
         {},
         {},
         {},
         {},
         {},
         {}},
        {"country 12 offers format C for definitive settlements",
         5,
         {},
         FormatsABC,
         0,
         Final,
         QStringLiteral("D"),
         {},
         {QStringLiteral("chkAgrpConce")},
         {QStringLiteral("RdGpReporte2")},
         {QStringLiteral("chkCamNatu")},
         {},
         {}},
        {"country 12 in format C, no prose options",
         5,
         {{format, 2}},
         FormatsABC,
         2,
         Final,
         QStringLiteral("D"),
         NotInTarvoFormat + QStringList{QStringLiteral("chkExcProt")},
         {QStringLiteral("chkCamNatu"), QStringLiteral("lblProtIndem"), QStringLiteral("chkAgrpConce")},
         {},
         {QStringLiteral("chkGenAnexos"), QStringLiteral("Label10")},
         {},
         {}},
        {"country 12, partial has no format C",
         5,
         {{format, 2}, {type, 1}},
         FormatsAB,
         0,
         QStringLiteral("Liquidación Parcial de Cesantías"),
         QStringLiteral("P"),
         {},
         {},
         {},
         {},
         {},
         {}},
        {"Tarvo starts in its own format",
         6,
         {},
         FormatsABC,
         2,
         QString(),
         QStringLiteral("D"),
         {QStringLiteral("Label10"), QStringLiteral("edtRutEncabezado"), QStringLiteral("lblProtIndem"),
          QStringLiteral("EdtProtIndem"), QStringLiteral("VPFProtIndem"), QStringLiteral("chkCamNatu"),
          QStringLiteral("chkGenAnexos")},
         NotInTarvoFormat + QStringList{QStringLiteral("chkExcProt"), QStringLiteral("chkAgrpConce")},
         {QStringLiteral("Label10"), QStringLiteral("Label11"), QStringLiteral("edtRutEncabezado"),
          QStringLiteral("lblProtIndem"), QStringLiteral("EdtProtIndem"), QStringLiteral("EdtNomIndem"),
          QStringLiteral("VPFProtIndem"), QStringLiteral("chkCamNatu"), QStringLiteral("chkGenAnexos")},
         {},
         {QStringLiteral("chkGenAnexos")},
         {QStringLiteral("chkCamNatu")}},
        {"Tarvo, partial leaves the prose format",
         6,
         {{type, 1}},
         FormatsAB,
         0,
         QStringLiteral("Liquidación Parcial de Cesantías"),
         QStringLiteral("P"),
         // Leaving format C enables the options again, the fixed concepts among them.
         NotInTarvoFormat + QStringList{QStringLiteral("chkExcProt"), QStringLiteral("chkTomDesc")},
         {QStringLiteral("Label10"), QStringLiteral("edtRutEncabezado"), QStringLiteral("lblProtIndem"),
          QStringLiteral("chkCamNatu"), QStringLiteral("chkGenAnexos")},
         {QStringLiteral("Label10"), QStringLiteral("lblProtIndem"), QStringLiteral("chkCamNatu")},
         {QStringLiteral("chkGenAnexos")},
         {},
         {QStringLiteral("chkGenAnexos")}},
        {"Tarvo, definitive in format A",
         6,
         {{format, 0}},
         FormatsABC,
         0,
         Final,
         QStringLiteral("D"),
         NotInTarvoFormat + QStringList{QStringLiteral("chkExcProt")},
         {QStringLiteral("Label10"), QStringLiteral("edtRutEncabezado"), QStringLiteral("lblProtIndem"),
          QStringLiteral("chkCamNatu")},
         {},
         {QStringLiteral("chkGenAnexos")},
         {},
         {QStringLiteral("chkGenAnexos")}},
        {"Brelda prints the cooperative",
         7,
         {},
         FormatsAB,
         0,
         Final,
         QStringLiteral("D"),
         {},
         {},
         {},
         {},
         {},
         {},
         QStringLiteral("Imprime Banco/Cooperativa")},
        {"Quelvar in format A keeps the receipt signature hidden",
         8,
         {},
         FormatsAB,
         0,
         Final,
         QStringLiteral("D"),
         {},
         {},
         {},
         {QStringLiteral("lblRutFirma"), QStringLiteral("edtRutFirma"), QStringLiteral("Label8")},
         {},
         {},
         QStringLiteral("Imprime Banco/Corporación"),
         QStringLiteral("Firma de Recibido : ")},
        {"Quelvar in format B asks for the receipt signature",
         8,
         {{format, 1}},
         FormatsAB,
         1,
         Final,
         QStringLiteral("D"),
         {},
         {},
         {QStringLiteral("lblRutFirma"), QStringLiteral("edtRutFirma")},
         {QStringLiteral("Label8")},
         {},
         {},
         QStringLiteral("Imprime Banco/Corporación"),
         QStringLiteral("Firma de Recibido : ")},
    };
    // No settings kept for the prose format: its subtitle is empty.
    Remote(QStringLiteral("GuardarArchivoIni"), {QStringLiteral("Tarvo_6"), QString()});
    // Each row starts from a reloaded form, so what one row clicked cannot decide the outcome of
    // the next. The clicks come after the company choice, which sets the starting type and format
    // they build on.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reload();
        Choose(c.Company);
        for (const auto& [group, index] : c.Clicks)
            Click(Form().*group, index);
        // Checked before the control states, so that a failed company change shows up with the
        // text of its message and not just as a series of wrong controls.
        EXPECT_FALSE(Dialogs.ShowedError()) << ShownTexts().toStdString();
        EXPECT_EQ(Form().RdGpReporte->Items(), c.Formats);
        EXPECT_EQ(Form().RdGpReporte->ItemIndex(), c.Format);
        EXPECT_EQ(Form().EdtSubtitulo->Text(), c.Subtitle);
        EXPECT_EQ(Form().TipoCesa(), c.Letter);
        EXPECT_EQ(Form().ChkBanco->text(), c.BankCaption);
        EXPECT_EQ(Form().lblRutFirma->text(), c.SignatureCaption);
        for (const QString& name : c.Enabled)
            EXPECT_TRUE(Control(name)->isEnabled()) << name.toStdString() << " enabled";
        // Qt reports a widget as disabled when one of its parents is, so a name in this list may
        // be off through its group as well as by itself.
        for (const QString& name : c.Disabled)
            EXPECT_FALSE(Control(name)->isEnabled()) << name.toStdString() << " disabled";
        // isHidden reads the widget's own flag. isVisible would also depend on whether the form
        // and the right tab are on screen, and would say no for controls that are merely on
        // another page.
        for (const QString& name : c.Shown)
            EXPECT_FALSE(Control(name)->isHidden()) << name.toStdString() << " shown";
        for (const QString& name : c.Hidden)
            EXPECT_TRUE(Control(name)->isHidden()) << name.toStdString() << " hidden";
        // The control is asked for as a check box here, because the plain lookup used above gives
        // no access to its ticked state.
        for (const QString& name : c.Checked)
            EXPECT_TRUE(Control<ui::TCheckBox>(name)->Checked()) << name.toStdString() << " checked";
        for (const QString& name : c.Unchecked)
            EXPECT_FALSE(Control<ui::TCheckBox>(name)->Checked()) << name.toStdString() << " unchecked";
    }
}

// Checks the state that a new form leaves for the other tests to build on, then changes to a
// company of another country to see the shared state follow.
TEST_F(ParameterFormTest, CreationLeavesADefinitiveSettlementAndThePreviewInFront)
{
    EXPECT_EQ(Form().TipoCesa(), QStringLiteral("D"));
    EXPECT_EQ(Form().BotonAlFrente(), Form().BitBtnAcepta);
    EXPECT_TRUE(Form().BitBtnAcepta->isEnabled());
    // This filter accepts every positive employee code, so the emptiness checked further down
    // cannot be blamed on a narrower selection left here.
    EXPECT_EQ(DtmNmFespo->gStFiltQryEmpleado, QStringLiteral("cod_empl > 0"));
    // Compares only as many characters as the base text has, so the query may carry further
    // conditions after it.
    EXPECT_EQ(gStSqlEmpleado, DtmNmFespo->QryEmpleado.CommandText().left(gStSqlEmpleado.size()));
    EXPECT_EQ(Form().EdtFecCesan->Text(), rtl::DateToStr(rtl::Today()));
    // The edit and the calendar button hold the same date as text from the start; neither waits
    // for the first change to be filled.
    EXPECT_EQ(Form().VsFecCesan->Text(), Form().EdtFecCesan->Text());
    // Open and empty are two separate conditions: the query has been opened, but its text brings
    // no employee yet.
    EXPECT_TRUE(DtmNmFespo->QryEmpleado.Active());
    EXPECT_TRUE(DtmNmFespo->QryEmpleado.IsEmpty()) << "the list stays empty until the user searches";
    // A pointer selects which of two queries supplies the bases. It is on the general one for
    // country 1 and has to move to the Peruvian one when company 3 is chosen below.
    EXPECT_EQ(DtmNmFespo->QryNmBasesPrimasP, &DtmNmFespo->QryNmBasesPrimas);
    EXPECT_EQ(gSmPaisEmpr, 1);
    EXPECT_TRUE(Form().TabRevison->parentWidget() != nullptr);
    // The index is looked up from the page, so the check does not depend on the order of the tabs.
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TabRevison)));
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TbsAnexos)));
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TbsProgreso)));

    Choose(3);
    EXPECT_EQ(DtmNmFespo->QryNmBasesPrimasP, &DtmNmFespo->QryNmBasesPrimasPeru);
    // Company 3 gives country 6 here, which shows that the variable holds the country and not the
    // chosen company's number.
    EXPECT_EQ(gSmPaisEmpr, 6);
}

TEST_F(ParameterFormTest, ATypeChangeClosesTheListOfACompanyThatReviews)
{
    // Company 1 reviews its settlements and company 2 does not. Only for the first does a new
    // settlement type make the open employee list invalid, so its query must close while the other
    // one stays open.
    for (const auto& [company, reviews] : {std::pair{1, true}, std::pair{2, false}}) {
        SCOPED_TRACE(company);
        Choose(company);
        // The list has to be open before the click, or finding it closed afterwards would prove
        // nothing.
        ASSERT_TRUE(DtmNmFespo->QryEmpleado.Active());
        Click(Form().RdGrpTipCesa, 1);
        EXPECT_EQ(DtmNmFespo->QryEmpleado.Active(), !reviews);
    }
    // Set by hand so that the handler has something to clear; with the flag already false the next
    // check would pass without it.
    Form().gBoenProceso = true;
    Form().VSDBQbe1Click();
    EXPECT_FALSE(Form().gBoenProceso);
    EXPECT_EQ(Form().pgeProceso->currentWidget(), Form().TbsRegistros);
    // Compared in full this time, so the earlier filter must be gone and not merely follow the
    // base text.
    EXPECT_EQ(DtmNmFespo->QryEmpleado.CommandText(), gStSqlEmpleado)
        << "the selection starts from the base text";
}

TEST_F(ParameterFormTest, TheCustomersTaxIdentifierMarksItsCompany)
{
    // An empty identifier means that the round sets no variable at all, which is not the same as
    // setting it to an empty text. Only the first identifier is expected to mark the company.
    for (const auto& [nit, customer] :
         {std::pair{"900123456-7", true}, std::pair{"805012345-2", false}, std::pair{"", false}}) {
        SCOPED_TRACE(nit);
        testing_support::ScopedEnvironment environment;
        if (*nit)
            environment.Set("VORLIX_NIT_CLIENTE", nit);
        // The tag and the variable must be in place before the reload, because the flag is read
        // right after it with no other step in between.
        ui::TApplication::Instance().SetTag(1);
        Reload();
        EXPECT_EQ(gBoValidaEmpre, customer);
    }
}

TEST_F(ParameterFormTest, MailAndPdfBoxesChooseTheAcceptButton)
{
    struct TCase {
        bool Mail, Pdf;
        QPushButton* TFrmNmFespo::*Front;
    };
    // The rows form a sequence in which neighbouring rows differ in one box. Mail alone, both, and
    // PDF alone all put the sending button in front; the last row checks that the normal accept
    // button returns once both are off.
    const std::vector<TCase> cases{{true, false, &TFrmNmFespo::btnEnviaCorreo},
                                   {true, true, &TFrmNmFespo::btnEnviaCorreo},
                                   {false, true, &TFrmNmFespo::btnEnviaCorreo},
                                   {false, false, &TFrmNmFespo::BitBtnAcepta}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mail " << c.Mail << ", pdf " << c.Pdf);
        // click() flips the box and runs its handler as a user's click does, so it is sent only
        // when the box is not yet in the wanted state.
        if (Form().chkEnvioCorreo->Checked() != c.Mail)
            Form().chkEnvioCorreo->click();
        if (Form().chkPDF->Checked() != c.Pdf)
            Form().chkPDF->click();
        EXPECT_EQ(Form().BotonAlFrente(), Form().*c.Front);
        // Either box is enough to enable this button, whereas the institutional mail box follows
        // mail alone and the path controls follow PDF alone.
        EXPECT_EQ(Form().BitBtnImprimir->isEnabled(), c.Mail || c.Pdf);
        EXPECT_EQ(Form().chkCorreoInstitucional->isEnabled(), c.Mail);
        // The institutional address is ticked together with mail and unticked with it, so no stale
        // tick is left on a disabled box.
        EXPECT_EQ(Form().chkCorreoInstitucional->Checked(), c.Mail);
        EXPECT_EQ(Form().edtRutaPDF->isEnabled(), c.Pdf);
        EXPECT_EQ(Form().btnPDF->isEnabled(), c.Pdf);
    }

    // The last row left PDF off. It has to be on again here, because the path button is otherwise
    // disabled and Qt ignores click() on a disabled button.
    Form().chkPDF->click();
    // Queued before the click, since the handler asks for the path while the click is still
    // running.
    Dialogs.QueuePath(QStringLiteral("/srv/pdf"));
    Form().btnPDF->click();
    EXPECT_EQ(Form().edtRutaPDF->Text(), QStringLiteral("/srv/pdf"));
    EXPECT_EQ(Dialogs.Shown().back().Caption, QStringLiteral("Seleccionar Ruta PDF VNmFespo"));
    // Choosing the company again must drop both the tick and the path, so that a path picked for
    // one company is not carried over to another.
    Choose(1);
    EXPECT_FALSE(Form().chkPDF->Checked()) << "a company change starts without PDF";
    EXPECT_TRUE(Form().edtRutaPDF->Text().isEmpty());
    EXPECT_EQ(Form().BotonAlFrente(), Form().BitBtnAcepta);
}

TEST_F(ParameterFormTest, ConsignmentSubstitutionAndAssignment)
{
    // The bank option has a meaning only with a consignment: it appears already ticked, and the
    // second click both hides and unticks it, so a hidden option cannot stay in force.
    Form().ChkConsignacion->click();
    EXPECT_FALSE(Form().ChkBanco->isHidden());
    EXPECT_TRUE(Form().ChkBanco->Checked());
    Form().ChkConsignacion->click();
    EXPECT_TRUE(Form().ChkBanco->isHidden());
    EXPECT_FALSE(Form().ChkBanco->Checked());

    // Ticking the substitution box asks for a subtitle. The recorded prompt joins title, question
    // and proposed text with bars, and the proposal is the subtitle in place before the click.
    Dialogs.QueueText(QStringLiteral("Sustitución Patronal de Industrias"));
    Form().ChkSustitucion->click();
    EXPECT_EQ(Form().EdtSubtitulo->Text(), QStringLiteral("Sustitución Patronal de Industrias"));
    EXPECT_EQ(LastPrompt(),
              QStringLiteral("Reporte de Liquidación | Subtítulo del Reporte de Sustitución Patronal | ") +
                  Final);

    // The assignment replaces the substitution: it unticks that box and empties the subtitle. The
    // assignee goes to a field of its own, and as none was held before, the proposed text in the
    // prompt is empty.
    Dialogs.QueueText(QStringLiteral("Cesionaria S.A."));
    Form().chkCesion->click();
    EXPECT_EQ(Form().gStTxtCesi, QStringLiteral("Cesionaria S.A."));
    EXPECT_FALSE(Form().ChkSustitucion->Checked()) << "one excludes the other";
    EXPECT_TRUE(Form().EdtSubtitulo->Text().isEmpty());
    EXPECT_EQ(LastPrompt(), QStringLiteral("Reporte de Liquidación | Cesionario :  | "));

    // The way back is checked too. The answer is queued for the tick; the second click on the same
    // box turns it off and has none queued, and the subtitle must then be the standard one.
    Dialogs.QueueText(Final);
    Form().ChkSustitucion->click();
    EXPECT_FALSE(Form().chkCesion->Checked());
    EXPECT_TRUE(Form().gStTxtCesi.isEmpty()) << "switching the assignment off forgets the assignee";
    Form().ChkSustitucion->click();
    EXPECT_EQ(Form().EdtSubtitulo->Text(), Final);
    EXPECT_FALSE(Dialogs.ShowedError()) << ShownTexts().toStdString();

    // This box has no visible effect to check here; its result is a flag in the data module.
    Form().ChkUtCarRel->click();
    EXPECT_TRUE(DtmNmFespo->gBoUtlCarRela);
}

TEST_F(ParameterFormTest, ServerSettingsAreReadWhereTheRulesSay)
{
    // The three stores use different kinds of section name: PERU for a country, Tarvo_6 for a
    // customer and the bare number 8 for a company. All are saved first, because the form reads
    // them when the company or the format changes.
    Remote(QStringLiteral("GuardarArchivoIni"),
           {QStringLiteral("PERU"), QStringLiteral("RutaFirma=firmas/gerente.png")});
    Remote(QStringLiteral("GuardarArchivoIni"),
           {QStringLiteral("Tarvo_6"), QStringLiteral("Logo_Encabezado=logos/tarvo.png\r\nSub_Titulo=Acta de "
                                                      "Liquidación\r\nProt_Indemnizacion=10")});
    Remote(QStringLiteral("GuardarArchivoIni"),
           {QStringLiteral("8"), QStringLiteral("RutaFirma=recibido.png")});

    // Company 3 belongs to country 6 and therefore reads its signature from the PERU section, not
    // from one named after its own number.
    Choose(3);
    EXPECT_EQ(Form().edtRutFirma->Text(), QStringLiteral("firmas/gerente.png"));

    Choose(6);
    EXPECT_EQ(Form().edtRutEncabezado->Text(), QStringLiteral("logos/tarvo.png"));
    EXPECT_EQ(Form().EdtSubtitulo->Text(), QStringLiteral("Acta de Liquidación"));
    // The stored code fills three places: the edit keeps the text, the name beside it is looked
    // up, and ObtenerProtIndem gives the same code as a number.
    EXPECT_EQ(Form().EdtProtIndem->Text(), QStringLiteral("10"));
    EXPECT_EQ(Form().EdtNomIndem->text(), QStringLiteral("BASE DE INDEMNIZACION"));
    EXPECT_EQ(Form().ObtenerProtIndem(), 10);
    // Leaving the prose format must not carry its values along: the header and the prototype are
    // emptied, and the subtitle becomes the standard one in place of the stored one.
    Click(Form().RdGpReporte, 0);
    EXPECT_TRUE(Form().edtRutEncabezado->Text().isEmpty())
        << "outside the prose format the header is emptied";
    EXPECT_TRUE(Form().EdtProtIndem->Text().isEmpty());
    EXPECT_EQ(Form().EdtSubtitulo->Text(), Final);

    // The signature is read for format B only. The field is empty right after the company choice
    // although the server holds a value, and the click on index 1 fetches it.
    Choose(8);
    EXPECT_TRUE(Form().edtRutFirma->Text().isEmpty()) << "format A reads no signature";
    Click(Form().RdGpReporte, 1);
    EXPECT_EQ(Form().edtRutFirma->Text(), QStringLiteral("recibido.png"));
    EXPECT_FALSE(Dialogs.ShowedError()) << ShownTexts().toStdString();
}

TEST_F(ParameterFormTest, WrittenValuesCannotAddKeysOrSectionsAndComeBackAsTyped)
{
    Choose(6);
    // Each part of this text could damage an ini file if written as it stands: the line breaks
    // would start new lines, the bracketed name a new section and the last line a key in it. The
    // blanks at both ends would be lost if the value were trimmed when read.
    const QString header = QStringLiteral(" logo.png\r\n[PERU]\r\nRutaFirma=robada.png ");
    // The percent signs check that an escaping scheme also escapes its own mark: %41 must come
    // back as those three characters and not as the letter A. The equals sign, semicolon and tab
    // are further characters that an ini reader might treat specially.
    const QString subtitle = QStringLiteral("Acta 100% de=Liquidación;\tfinal %41");
    Form().edtRutEncabezado->SetText(header);
    Form().EdtSubtitulo->SetText(subtitle);
    Form().EdtProtIndem->SetText(QStringLiteral("4"));
    // Mode 2 writes the form's values to the named section; mode 1, used further down, reads them.
    Form().ConfigArchivoIni(2, QStringLiteral("Tarvo_6"));

    // The stored text is parsed independently of the form, so a mistake that writing and reading
    // share would still show in the keys.
    const rtl::TIniFile stored =
        rtl::TIniFile::FromText(Remote(QStringLiteral("LeerArchivoIni"), {QStringLiteral("Tarvo_6")}));
    rtl::TStringList keys;
    stored.ReadSection(QStringLiteral("Tarvo_6"), keys);
    // The exact list proves that the line breaks in the header added no fourth key.
    EXPECT_EQ(keys.Items(), (QStringList{QStringLiteral("Logo_Encabezado"), QStringLiteral("Sub_Titulo"),
                                         QStringLiteral("Prot_Indemnizacion")}));
    EXPECT_EQ(stored.ReadString(QStringLiteral("Tarvo_6"), QStringLiteral("Prot_Indemnizacion"), QString()),
              QStringLiteral("4"));
    const QString peru = Remote(QStringLiteral("LeerArchivoIni"), {QStringLiteral("PERU")});
    // Looks only for the marker from the header text, so whatever else the PERU section holds does
    // not matter.
    EXPECT_FALSE(peru.contains(QStringLiteral("robada"))) << peru.toStdString();

    // Emptied first, so that the header found afterwards must have come from the server.
    Form().edtRutEncabezado->SetText(QString());
    Form().ConfigArchivoIni(1, QStringLiteral("Tarvo_6"));
    EXPECT_EQ(Form().edtRutEncabezado->Text(), header);
    // The subtitle is checked after its own assignment step, which takes the stored text in the
    // prose format.
    Form().AsignarSubtitulo();
    EXPECT_EQ(Form().EdtSubtitulo->Text(), subtitle);
    EXPECT_EQ(Form().EdtProtIndem->Text(), QStringLiteral("4"));
    EXPECT_EQ(Form().EdtNomIndem->text(), QStringLiteral("COMISIONES"));
}

TEST_F(ParameterFormTest, ASectionNoKeyAppliesToIsLeftAsItWas)
{
    Choose(8);
    Click(Form().RdGpReporte, 1);
    Form().edtRutFirma->SetText(QStringLiteral("firma_quelvar.png"));
    Form().ConfigArchivoIni(2, QStringLiteral("8"));
    // In format A the signature is not used, so company 8 has no key to write. The second save
    // must then leave the section alone and not replace it with an empty one, which would lose the
    // signature saved in format B.
    Click(Form().RdGpReporte, 0);
    Form().ConfigArchivoIni(2, QStringLiteral("8"));
    // Compares the whole stored text, including the section line and the closing line break, so an
    // added or lost key fails as well.
    EXPECT_EQ(Remote(QStringLiteral("LeerArchivoIni"), {QStringLiteral("8")}),
              QStringLiteral("[8]\r\nRutaFirma=firma_quelvar.png\r\n"));

    // An empty section name makes both modes do nothing: no exception leaves the call and no error
    // is shown.
    Form().ConfigArchivoIni(2, QString());
    Form().ConfigArchivoIni(1, QString());
    EXPECT_FALSE(Dialogs.ShowedError());
}

TEST_F(ParameterFormTest, SettingsFailuresNameTheFileAndTheServersText)
{
    // Format B is chosen so that company 8 has a key to read and write; in format A the save would
    // have nothing to send.
    Choose(8);
    Click(Form().RdGpReporte, 1);
    struct TCase {
        int Mode;
        const char16_t* Start;
    };
    // The start of the message tells reading from writing and names the file, while the reason
    // after it comes from the server. Both must survive, so the form may wrap the error but not
    // replace its text.
    for (const TCase& c : {TCase{1, u"Error leyendo el archivo VNmFespo.ini : "},
                           TCase{2, u"Error guardando en el archivo VNmFespo.ini : "}}) {
        SCOPED_TRACE(c.Mode);
        try {
            // The closing bracket would end the section line too early, so the name is refused in
            // both modes.
            Form().ConfigArchivoIni(c.Mode, QStringLiteral("a]b"));
            // Reached only if the call returns normally; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const rtl::Exception& error) {
            EXPECT_TRUE(error.Message().startsWith(QString::fromUtf16(c.Start)))
                << error.Message().toStdString();
            EXPECT_TRUE(error.Message().contains(QStringLiteral("no es válido")))
                << error.Message().toStdString();
        }
    }
}

TEST_F(ParameterFormTest, TheDateFieldTakesDateKeysAndKeepsTheFocusOnABadDate)
{
    struct TKey {
        QString Text;
        bool Taken;
    };
    // Digits and the slash are taken, while the hyphen and the blank are not, although other date
    // notations use them. Two control characters pass and a third does not, so they are not let
    // through as a group.
    const std::vector<TKey> keys{{QStringLiteral("7"), true},    {QStringLiteral("/"), true},
                                 {QStringLiteral("\x08"), true}, {QStringLiteral("\x16"), true},
                                 {QStringLiteral("a"), false},   {QStringLiteral("-"), false},
                                 {QStringLiteral(" "), false},   {QStringLiteral("\x01"), false}};
    for (const TKey& key : keys) {
        SCOPED_TRACE(key.Text.toStdString());
        // The handler receives the character by reference and refuses it by setting it to null, so
        // a fresh copy is needed for each key.
        QChar c = key.Text.at(0);
        Form().EdtFecCesanKeyPress(c);
        EXPECT_EQ(!c.isNull(), key.Taken);
    }
    Form().EdtFecCesan->SetText(QString());
    // The same rule through real key events: the letter must not reach the edit, and the digit
    // must, which leaves just 3.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(Form().EdtFecCesan, &letter);
    QKeyEvent digit(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
    QCoreApplication::sendEvent(Form().EdtFecCesan, &digit);
    EXPECT_EQ(Form().EdtFecCesan->Text(), QStringLiteral("3"));

    // Well formed but not a real day, so a check of the pattern alone would let it pass.
    Form().EdtFecCesan->SetText(QStringLiteral("31/02/2026"));
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(Form().EdtFecCesan, &leave);
    // Showing a dialog inside the focus event would move the focus again while it is still
    // changing. The message is posted instead and appears when the event loop runs in the next
    // line.
    EXPECT_TRUE(Dialogs.Shown().empty()) << "the message waits until the focus change was refused";
    QCoreApplication::processEvents();
    // Stops the test here if no message came, because the next line reads the first entry.
    ASSERT_EQ(Dialogs.Shown().size(), 1u);
    EXPECT_EQ(Dialogs.Shown()[0].Text,
              QStringLiteral("La Fecha de Liquidación de Cesantías no tiene un formato válido de fecha"));
    // The whole wrong date is selected, so the user can type over it at once.
    EXPECT_EQ(Form().EdtFecCesan->selectedText(), QStringLiteral("31/02/2026"));

    Form().EdtFecCesan->SetText(QStringLiteral("28/02/2026"));
    QCoreApplication::sendEvent(Form().EdtFecCesan, &leave);
    QCoreApplication::processEvents();
    // The count is still one from the bad date, which shows that a valid date adds no message.
    EXPECT_EQ(Dialogs.Shown().size(), 1u);

    // The message starts with the name of the field. This edit has none to offer, so the text
    // begins with the blank that would follow the name.
    Form().WMFechaInvalida(Form().EdtNroReli);
    EXPECT_EQ(Dialogs.Shown().back().Text, QStringLiteral(" no tiene un formato válido de fecha"));
}

TEST_F(ParameterFormTest, TheLevelIsChosenFromTheListOnly)
{
    QComboBox& level = *Form().cboNivelDependencia;
    // Any valid position would do, as long as the keys below would move away from it if they got
    // through.
    level.setCurrentIndex(2);
    // The combo's own key search would pick the item "5"; moving through the list stays possible.
    for (const auto& [key, text] :
         {std::pair{Qt::Key_5, QStringLiteral("5")}, {Qt::Key_D, QStringLiteral("d")}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&level, &press);
    }
    EXPECT_EQ(level.currentIndex(), 2);
}

TEST_F(ParameterFormTest, TheCalendarButtonAndTheEditCopyEachOther)
{
    // Setting the edit's text is enough to update the calendar button; no focus change is needed.
    Form().EdtFecCesan->SetText(QStringLiteral("15/03/2026"));
    EXPECT_EQ(Form().VsFecCesan->Text(), QStringLiteral("15/03/2026"));
    // Replaces the calendar window with a function that returns a fixed date. Year 2026, month 4
    // and day 30 must arrive in the edit as 30/04/2026, day first.
    Form().VsFecCesan->SetDatePicker([](QWidget*, const QDate&) { return QDate(2026, 4, 30); });
    Form().VsFecCesan->Click();
    EXPECT_EQ(Form().EdtFecCesan->Text(), QStringLiteral("30/04/2026"));
    // A text that is not a date must not be copied back: the edit keeps the last valid one.
    Form().VsFecCesan->SetText(QStringLiteral("unknown"));
    Form().VsFecCesanClick();
    EXPECT_EQ(Form().EdtFecCesan->Text(), QStringLiteral("30/04/2026"));
}

TEST_F(ParameterFormTest, TheIndemnityPrototypeShowsItsNameOrRefusesTheCode)
{
    Choose(6);
    // The name is looked up while the text changes, and the exit check that follows accepts a
    // known code without an exception.
    Form().EdtProtIndem->SetText(QStringLiteral("10"));
    EXPECT_EQ(Form().EdtNomIndem->text(), QStringLiteral("BASE DE INDEMNIZACION"));
    Form().EdtProtIndemExit();

    // An unknown code is treated mildly while it is typed and strictly on leaving: the name just
    // becomes empty, because a half-typed code is often unknown, and the exit handler then raises
    // the error.
    Form().EdtProtIndem->SetText(QStringLiteral("999"));
    EXPECT_TRUE(Form().EdtNomIndem->text().isEmpty());
    try {
        Form().EdtProtIndemExit();
        ADD_FAILURE() << "an unknown prototype was accepted";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("El Prototipo [999], no existe."));
    }
    // A text that is no number fails already while it is set, before any lookup. The conversion to
    // a number afterwards gives 0 and does not raise.
    EXPECT_THROW(Form().EdtProtIndem->SetText(QStringLiteral("1x")), rtl::EConvertError);
    EXPECT_EQ(Form().ObtenerProtIndem(), 0);

    Form().Edit1->SetText(QStringLiteral("4"));
    EXPECT_EQ(Form().DBEdtProCo->text(), QStringLiteral("COMISIONES"));
    // An empty text is not a conversion error: it clears the name and raises nothing.
    Form().Edit1->SetText(QString());
    EXPECT_TRUE(Form().DBEdtProCo->text().isEmpty());
    try {
        // With Edit1 just emptied, the check stops at the commissions prototype and names that one
        // in its message.
        Form().ValidarFormatB();
        ADD_FAILURE() << "empty prototypes were accepted";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Ingrese Prototipo Comisiones "));
    }
}

TEST_F(ParameterFormTest, PickersPutThePickedPrototypeInTheirEdit)
{
    Choose(6);
    // The driver below holds this variable by reference, so each pick sets the code first and the
    // same driver then selects another row.
    int code = 0;
    QStringList queries;
    // Runs when the form opens a modal dialog and plays the user's part. The cast to a reference
    // throws if some other dialog opens, so a wrong window cannot pass unnoticed. A failed ASSERT
    // inside leaves only this function, not the test.
    Dialogs.SetFormDriver([&](ui::TModalForm& form) {
        auto& dialog = dynamic_cast<TCaptura&>(form);
        queries << dialog.CdsTmp.CommandText();
        EXPECT_EQ(dialog.Caption(), QStringLiteral(" Lista de Prototipos"));
        // Moves the dialog's data to the wanted row; accepting then returns that row's code to the
        // edit.
        ASSERT_TRUE(dialog.CdsTmp.Locate(QStringLiteral("COD_PROT"), code));
        dialog.BitBtnAceptar->click();
    });
    code = 10;
    Form().VPFProtIndem->click();
    EXPECT_EQ(Form().EdtProtIndem->Text(), QStringLiteral("10"));
    EXPECT_EQ(Form().EdtNomIndem->text(), QStringLiteral("BASE DE INDEMNIZACION"));
    // The pickers of the hidden, disabled group are reached through their handlers.
    code = 4;
    // Calls the handler directly, because a click on a disabled button would do nothing.
    Form().VPFProCoClick();
    EXPECT_EQ(Form().Edit1->Text(), QStringLiteral("4"));
    EXPECT_EQ(Form().DBEdtProCo->text(), QStringLiteral("COMISIONES"));
    code = 3;
    Form().VPFProHEClick();
    EXPECT_EQ(Form().Edit5->Text(), QStringLiteral("3"));
    EXPECT_EQ(Form().DBEdtProHE->text(), QStringLiteral("HORAS EXTRAS Y RECARGOS"));
    EXPECT_FALSE(Dialogs.ShowedError()) << ShownTexts().toStdString();
    // Guards the indexing below and shows that each of the three picks opened exactly one list.
    ASSERT_EQ(queries.size(), 3);
    // The two pickers build their queries differently, and the comparison minds case and blanks,
    // hence the two spellings. Both must limit the list to company 6.
    EXPECT_TRUE(queries[0].contains(QStringLiteral("WHERE COD_EMPR = 6"))) << queries[0].toStdString();
    EXPECT_TRUE(queries[1].contains(QStringLiteral("where cod_empr =6"))) << queries[1].toStdString();

    // Replaces the driver with one that cancels, so the handler has to cope with a dialog that
    // returns no row.
    Dialogs.SetFormDriver([](ui::TModalForm& form) { form.SetModalResult(ui::TModalResult::Cancel); });
    Form().VPFProBoClick();
    EXPECT_TRUE(Form().Edit3->Text().isEmpty()) << "a cancelled pick leaves the edit";
}

TEST_F(ParameterFormTest, ProgressModeLocksTheSelection)
{
    // On comes before off, so the second round shows that every locked control is released again
    // and the parameters page is back in front.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        Form().MostrarProgreso(on);
        EXPECT_EQ(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TbsProgreso)), on);
        EXPECT_EQ(Form().pgeProceso->currentWidget(), on ? Form().TbsProgreso : Form().TbsParametros);
        EXPECT_EQ(Form().btnErrores->isEnabled(), on);
        EXPECT_EQ(Form().cmbEmpresa->isEnabled(), !on);
        EXPECT_EQ(Form().DBGrdEmpleados->isEnabled(), !on);
    }
    // The progress page must be the current one, since its layout is what the next lines measure.
    Form().MostrarProgreso(true);
    // The layout is computed only once the form is shown and its events are processed; before that
    // the positions mean nothing.
    Form().resize(901, 600);
    Form().show();
    QCoreApplication::processEvents();
    const QPushButton* refresh = Control<QPushButton>(QStringLiteral("btnActualizar"));
    // Rules out a button left at the edge, which a centring check alone would accept if it were as
    // wide as the page.
    EXPECT_GT(refresh->x(), 0);
    // Whole-number division drops a half pixel: a page 881 wide with a button 100 wide would put
    // it at 390.
    EXPECT_EQ(refresh->x(), (Form().TbsProgreso->width() - refresh->width()) / 2);
    Form().hide();
}

// The fixed-concepts box, and the two boxes that share its handler, write the engine's flag from the box's
// state; a new engine starts with it cleared.
TEST_F(ParameterFormTest, TheFixedConceptsBoxWritesTheEnginesFlag)
{
    // Each of the three boxes writes the fixed-concepts box's state, whatever the flag held before.
    Form().ChkImprimirConceptoFijo->setEnabled(true);
    // The fixed-concepts box was enabled first because a disabled box ignores click(); the first
    // table shows it disabled for some choices.
    for (ui::TCheckBox* box : {Form().ChkImprimirConceptoFijo, Form().ChkExtCont, Form().ChkDatAdic}) {
        for (const bool fixedConcepts : {true, false}) {
            SCOPED_TRACE(box->objectName().toStdString() + (fixedConcepts ? " on" : " off"));
            Form().ChkImprimirConceptoFijo->SetChecked(fixedConcepts);
            // Set to the opposite after the box, so that nothing done by SetChecked can stand in
            // for the click. For the other two boxes the expected value is then the reverse of
            // what the flag held.
            gBoImprimirConcep = !fixedConcepts;
            box->click();
            // The click flips this box before its handler reads it, so the flag gets the new
            // state: starting from on, the handler sees off. A click on one of the others leaves
            // this box alone, and the flag gets the state set above.
            if (box == Form().ChkImprimirConceptoFijo)
                EXPECT_EQ(gBoImprimirConcep, !fixedConcepts) << "the click changed the box itself";
            else
                EXPECT_EQ(gBoImprimirConcep, fixedConcepts);
        }
    }
    // Set beforehand so that clearing it can be seen. The flag is global and outlives any one
    // engine, so a new engine must not inherit it from the last run.
    gBoImprimirConcep = true;
    TDtmNmReporte engine;
    engine.AfterConstruction();
    EXPECT_FALSE(gBoImprimirConcep) << "a new engine clears the flag";
}

// The form as a user sees it, written as test output (scripts/test.sh runs it on an X server too).
TEST_F(ParameterFormTest, Screenshot)
{
    // Filled before the company is chosen, so that the picture shows the prose format with its
    // header, subtitle and prototype in place.
    Remote(QStringLiteral("GuardarArchivoIni"),
           {QStringLiteral("Tarvo_6"),
            QStringLiteral("Logo_Encabezado=logos/encabezado.png\r\nSub_Titulo=Acta de "
                           "Liquidación Final\r\nProt_Indemnizacion=10")});
    Choose(6);
    Form().resize(1200, 760);
    Form().pgeProceso->setCurrentWidget(Form().TbsParametros);
    Form().show();
    // Lets the pending layout and paint events run, so that the picture shows the finished form.
    QCoreApplication::processEvents();
    // The folder lies beside the test program and not in the working directory, so the picture
    // lands in the same place wherever the test is started.
    const QDir output(QCoreApplication::applicationDirPath() + QStringLiteral("/test_output"));
    // Creates the folder when needed and also succeeds when it is already there, so repeated runs
    // work.
    ASSERT_TRUE(output.mkpath(QStringLiteral(".")));
    const QString file = output.filePath(QStringLiteral("FrmNmFespo.png"));
    const QPixmap shot = Form().grab();
    // The picture counts device pixels and the form logical ones, so the sizes agree at a scale
    // factor of 1.
    EXPECT_EQ(shot.size(), Form().size());
    // The image format follows from the file name's ending, here PNG, and an existing picture is
    // overwritten.
    EXPECT_TRUE(shot.save(file));
    Form().hide();
}

} // namespace
