#include "catalog/DNmFespo.h"
#include "db/DemoData.h"
#include "library/UGnLibre.h"
#include "library/uTzrParametros.h"
#include "module/UNmFespo.h"
#include "module/form_fixture.h"
#include "platform/OVGnProceOP/Ugnproce.h"
#include "platform/OVorlixOPR/TVSDBQbe.h"
#include "platform/data/ClientDataSet.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "platform/ui/OptionControls.h"
#include "platform/ui/ScriptedDialogs.h"
#include "process/uTzrProcesoClient.h"
#include "process/uTzrProcesoLocal.h"
#include "report/run_parameters.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedEnvironment.h"

#include <QAction>
#include <QByteArray>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using TValores = std::vector<std::pair<QString, rtl::Variant>>;

// Gives the day/month/year text the date edit is fed with, so 15 March 2026 becomes 15/03/2026.
QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

// The helpers read the current form and catalogue at each call and keep no copy, so their answers
// describe the latest request and change after a reload or another click.
class RunRequestTest : public form_testing::ParameterFormTest {
protected:
    // The in-process runner's work replaced by a count and what the test gives it to do, so that a
    // request's list can be read without running the engine; the form's own work is put back at the end.
    class TSinMotor {
    public:
        // The exchange installs the counting handler and keeps the form's own in one step. The
        // handler captures this object, so it must not stay installed once the object is gone.
        explicit TSinMotor(std::function<void()> trabajo = {})
            : FPropio(std::exchange(Form().ProcesoLocal().OnProcesar, [this, trabajo](TzrProceso&) {
                  ++Corridas;
                  if (trabajo)
                      trabajo();
              }))
        {
        }
        // Finds the runner through Form() again, so the form current at construction must still be
        // current here. The loops build the object after Reload and lose it at the end of the
        // pass, which keeps to that.
        ~TSinMotor() { Form().ProcesoLocal().OnProcesar = std::move(FPropio); }
        // A copy would restore the handler a second time, and the installed lambda would still
        // count into the first object.
        TSinMotor(const TSinMotor&) = delete;
        TSinMotor& operator=(const TSinMotor&) = delete;

        // Initialised before FPropio because it is declared first, so the count is already zero
        // when the handler goes in. Zero after a click means the in-process runner was never
        // reached.
        int Corridas = 0;

    private:
        decltype(TzrProcesoLocal::OnProcesar) FPropio;
    };

    // Every employee contract of the company in the list, as a search on the company leaves it.
    static void SelectEmployees(int company)
    {
        // The text starts with AND because it continues a condition rather than making one; the
        // number needs no quotes.
        Form().VSDBQbe1->Vquery(QStringLiteral(" AND a.cod_empr = ") + QString::number(company));
        // A failing ASSERT leaves only this helper, which must return void for it; the calling
        // test goes on with the failure recorded.
        ASSERT_FALSE(DtmNmFespo->QryEmpleado.IsEmpty());
    }

    // This is the in-process runner's list. A mailing request has to be looked up in
    // ProcesoRemoto() instead.
    static TzrParametros& List() { return *Form().ProcesoLocal().zrParams; }

    // Copies names and values in the order of the list, so a caller can compare positions as well
    // as contents.
    static TValores SentList()
    {
        TValores sent;
        for (int i = 0; i < List().Count(); ++i)
            sent.emplace_back(List().ByIndex(i)->Nombre(), List().ByIndex(i)->Valor());
        return sent;
    }

    // The value the last request sent; Empty when it sent none of that name.
    static rtl::Variant Sent(const QString& name)
    {
        // A name that occurred twice would give its first value, as the scan stops at the first
        // match.
        for (const auto& [sentName, value] : SentList())
            if (sentName == name)
                return value;
        return {};
    }

    // Checks just the parameters named in the expectation; others in the list pass unnoticed,
    // which lets a case state only what matters to it.
    static void ExpectSent(const TValores& expected)
    {
        for (const auto& [name, value] : expected) {
            const rtl::Variant sent = Sent(name);
            // The type is compared apart from the value so that a small integer cannot pass for an
            // integer, nor a parameter that was not sent, which reads as Empty, for one sent as an
            // empty string.
            EXPECT_EQ(sent.TypeName(), value.TypeName()) << name.toStdString();
            EXPECT_EQ(sent, value) << name.toStdString();
        }
    }

    // The rows of the last run's error list.
    static QStringList RunErrors()
    {
        QStringList rows;
        // No list and a list without rows both give an empty result. The loop moves the list's
        // cursor and leaves it at the end.
        if (data::TClientDataSet* list = Form().ProcesoLocal().gDtmLibre().CdsRptErrores())
            for (list->First(); !list->Eof(); list->Next())
                rows << list->FieldByName(QStringLiteral("TXT_ERRO")).AsString();
        return rows;
    }

    QStringList ErrorsShown() const
    {
        // Keeps the texts in the order shown and drops information boxes, so an empty result does
        // not mean that no dialog appeared.
        QStringList texts;
        for (const ui::TShownDialog& shown : Dialogs.Shown())
            if (shown.Kind == ui::TMessageKind::Error)
                texts << shown.Text;
        return texts;
    }

    static QAction* MenuItem(const QString& caption)
    {
        // The whole text must match, including the ampersand that marks the shortcut letter.
        for (QAction* item : Form().Archivo1->actions())
            if (item->text() == caption)
                return item;
        ADD_FAILURE() << "no menu item " << caption.toStdString();
        return nullptr;
    }

    // A small picture at the path below the server's file root.
    static QByteArray PutPicture(const QString& path)
    {
        const QString file = QDir(FileRoot()).filePath(path);
        // The folders have to exist first, as saving an image does not create them.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QImage picture(12, 6, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        EXPECT_TRUE(picture.save(file, "PNG"));
        // The bytes are read back from the disk, so a later comparison covers the encoded file
        // exactly and not just its pixels.
        QFile read(file);
        EXPECT_TRUE(read.open(QIODevice::ReadOnly));
        return read.readAll();
    }

    // What the server answers when asked to check the picture.
    static QString ServersRefusal(const QString& path)
    {
        // Asking the server for its own message spares the tests a copy of its wording; the form
        // is then expected to show the same text.
        rtl::Variant result;
        QString error;
        // The call itself succeeds and the refusal comes back in the error text. It passes
        // gStTarvo as it stands at that moment, so the company must be chosen beforehand.
        EXPECT_TRUE(Form().ExecRemoteFunction(QStringLiteral("ValidarImagen"),
                                              rtl::Variant::ArrayOf({path, DtmNmFespo->gStTarvo}), result,
                                              error));
        EXPECT_FALSE(error.isEmpty());
        return error;
    }

    // Returns the section as ini text, which the caller parses before reading a key.
    static QString StoredSettings(const QString& section)
    {
        return Remote(QStringLiteral("LeerArchivoIni"), {section});
    }
};

// Each check stops the request with its message before anything is written or run, and the form stays
// in its request; the first check that fails is the one shown.
TEST_F(RunRequestTest, EachCheckStopsTheRequestWithItsMessage)
{
    // Select is false just for the cases that need an empty employee list; the others must get
    // past that first check to reach their own.
    struct TCase {
        const char* Name;
        int Company;
        std::function<void()> Prepare;
        QString Message;
        bool Select = true;
    };
    Choose(3);
    const QString signatureRefused = ServersRefusal(QStringLiteral("firmas/no_existe.png"));
    Choose(6);
    const QString headerRefused = ServersRefusal(QStringLiteral("logos/no_existe.png"));
    // The folder is cleared after the click, so anything the click may put in the edit is gone as
    // well.
    const auto pdfWithoutFolder = [] {
        Form().chkPDF->click();
        Form().edtRutaPDF->SetText(QString());
    };
    const std::vector<TCase> cases{
        {"no employees", 1, [] {}, QStringLiteral("No hay empleados seleccionados"), false},
        {"no employees is checked before the date", 1,
         [] { Form().EdtFecCesan->SetText(QStringLiteral("31/02/2026")); },
         QStringLiteral("No hay empleados seleccionados"), false},
        {"a payment date that is not a date", 1,
         [] { Form().EdtFecCesan->SetText(QStringLiteral("31/02/2026")); },
         QStringLiteral("'31/02/2026' no es una fecha válida")},
        {"country 6 without a signature", 3, [] { Form().edtRutFirma->SetText(QString()); },
         QStringLiteral("Firma Representante No Válido.")},
        {"country 6 with a signature the server refuses", 3,
         [] { Form().edtRutFirma->SetText(QStringLiteral("firmas/no_existe.png")); }, signatureRefused},
        {"PDF without a folder", 1, pdfWithoutFolder, QStringLiteral("Ruta de PDF debe tener un valor.")},
        {"a re-settlement number that is not a number", 1,
         [] { Form().EdtNroReli->SetText(QStringLiteral("1x")); },
         QStringLiteral("Número de Reliquidación No Válido")},
        {"the PDF folder is checked before the number", 1,
         [&] {
             // Two checks would fail here, the missing folder and 1x. Seeing the folder's message
             // alone fixes their order, as the case with no employees and a bad date does for the
             // first two checks.
             pdfWithoutFolder();
             Form().EdtNroReli->SetText(QStringLiteral("1x"));
         },
         QStringLiteral("Ruta de PDF debe tener un valor.")},
        {"days per month that are not a number", 1, [] { Form().EdtSalxDia->SetText(QStringLiteral("30d")); },
         QStringLiteral("Número Días Mes No Válido")},
        {"the prose format without a header", 6, [] { Form().edtRutEncabezado->SetText(QString()); },
         QStringLiteral("La ruta de la imagen del encabezado, no es válida.")},
        {"the prose format with a header the server refuses", 6,
         [] { Form().edtRutEncabezado->SetText(QStringLiteral("logos/no_existe.png")); }, headerRefused},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reload();
        // Earlier cases' messages are thrown away, or the joined error text below would contain
        // them too.
        Dialogs = ui::TScriptedDialogs();
        Choose(c.Company);
        if (c.Select)
            SelectEmployees(c.Company);
        // Runs after the company is chosen and the employees are selected, so neither step can
        // overwrite the bad value under test.
        c.Prepare();
        const TSinMotor sinMotor;
        Form().BitBtnAcepta->click();
        // Joining the errors makes a second message fail the comparison, so the request must stop
        // at its first failed check.
        EXPECT_EQ(ErrorsShown().join(u'\n'), c.Message);
        EXPECT_EQ(sinMotor.Corridas, 0);
        // This also fails if the form writes some parameters before it has finished checking, even
        // when the runner is never called.
        EXPECT_EQ(List().Count(), 0) << "nothing is written";
        EXPECT_TRUE(Form().gBoenProceso) << "the form stays in its request";
    }
}

// Preview buttons ask for a preview, print and accept buttons for the printed document.
TEST_F(RunRequestTest, TheSenderGivesTheEvaluationLetter)
{
    // P is the letter for a preview and R for the printed document. Button and menu item must
    // agree, as they are two ways into the same request.
    struct TCase {
        const char* Name;
        std::function<void()> Send;
        const char16_t* Letter;
        bool Pdf = false;
    };
    const std::vector<TCase> cases{
        {"Preliminar", [] { Form().BitBtnAcepta->click(); }, u"P"},
        {"menu preview", [] { MenuItem(QStringLiteral("&Presentación Preliminar"))->trigger(); }, u"P"},
        {"Imprimir", [] { Form().BitBtnImprimir->click(); }, u"R"},
        {"menu print", [] { MenuItem(QStringLiteral("&Imprimir"))->trigger(); }, u"R"},
        {"Aceptar, in front for PDF files", [] { Form().btnEnviaCorreo->click(); }, u"R", true},
    };
    QTemporaryDir folder;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reload();
        SelectEmployees(1);
        // With PDF on, an empty folder would stop the request before the runner, so the path is
        // filled in here.
        if (c.Pdf) {
            Form().chkPDF->click();
            Form().edtRutaPDF->SetText(folder.path());
        }
        const TSinMotor sinMotor;
        c.Send();
        EXPECT_EQ(sinMotor.Corridas, 1) << ShownTexts().toStdString();
        ExpectSent({{QStringLiteral("pChEvaAudi"), QString::fromUtf16(c.Letter)}});
        EXPECT_FALSE(Form().gBoenProceso);
    }
}

// The in-process list: every parameter in order, each of the kind its tag names. The company code
// travels as an integer although its tag says small.
TEST_F(RunRequestTest, TheRequestWritesEveryParameterInOrderWithTheKindOfItsTag)
{
    SelectEmployees(1);
    const TSinMotor sinMotor;
    Form().BitBtnAcepta->click();
    ASSERT_EQ(sinMotor.Corridas, 1) << ShownTexts().toStdString();
    const TValores sent = SentList();
    const std::vector<TParametroCorrida>& table = ParametrosCorrida();
    // The sizes must match before the loop, which indexes the table with positions of the sent
    // list.
    ASSERT_EQ(sent.size(), table.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const auto& [name, value] = sent[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(name, QString::fromUtf16(table[i].Nombre));
        // The tag is the two letters after the leading p: pDtFecProc gives Dt and so a date,
        // pSmNroReli gives Sm and so a small integer.
        const QString tag = name == QStringLiteral("pSmCodEmpr") ? QStringLiteral("In") : name.mid(1, 2);
        // Tags without a branch of their own fall through to a string, which covers St as well as
        // the Ch of pChEvaAudi.
        const rtl::VarType kind = tag == QStringLiteral("Sm")   ? rtl::VarType::SmallInt
                                  : tag == QStringLiteral("In") ? rtl::VarType::Integer
                                  : tag == QStringLiteral("Bo") ? rtl::VarType::Boolean
                                  : tag == QStringLiteral("Dt") ? rtl::VarType::Date
                                                                : rtl::VarType::String;
        EXPECT_EQ(value.Type(), kind) << value.TypeName().toStdString();
    }
}

TEST_F(RunRequestTest, TheRequestSendsTheFormsValues)
{
    struct TCase {
        const char* Name;
        int Company;
        std::function<void()> Prepare;
        TValores Expected;
    };
    // Boxes the rules would not leave on for the type: the request must read the type, not the boxes.
    const auto checkDefinitiveSwitches = [] {
        for (ui::TCheckBox* box : {Form().ChkSustitucion, Form().chkCesion, Form().chkMostrarDecBase})
            box->setChecked(true);
    };
    // Index 0 is definitive and travels as D, 1 is partial and travels as P, 2 is consigned and
    // travels as C. The payroll list is 'D' for the first and 'C' for both others, so pStTipCesa
    // is what tells those two apart.
    const auto type = [](int index) { Click(Form().RdGrpTipCesa, index); };
    const std::vector<TCase> cases{
        {"definitive with a blank re-settlement number",
         1,
         [&] {
             // Three blanks count as no re-settlement number and are sent as -1, while text such
             // as 1x is refused. The days edit is left alone and gives 0, and the level is sent as
             // the index chosen, 3.
             checkDefinitiveSwitches();
             Form().EdtNroReli->SetText(QStringLiteral("   "));
             Form().EdtFecCesan->SetText(QStringLiteral("15/03/2026"));
             Form().cboNivelDependencia->setCurrentIndex(3);
         },
         {{QStringLiteral("pSmCodEmpr"), std::int32_t{1}},
          {QStringLiteral("pInTipCesa"), std::int32_t{0}},
          {QStringLiteral("pSmReporte"), std::int16_t{0}},
          {QStringLiteral("pDtFecProc"), rtl::Variant::FromDate(rtl::EncodeDate(2026, 3, 15))},
          {QStringLiteral("pStDriver"), QStringLiteral("ORA")},
          {QStringLiteral("pStTipCesa"), QStringLiteral("D")},
          {QStringLiteral("pStTiposDeNominaSelec"), QStringLiteral("'D'")},
          {QStringLiteral("pSmNroReli"), std::int16_t{-1}},
          {QStringLiteral("pInReporte"), std::int32_t{0}},
          {QStringLiteral("pStFiltQryEmpleado"), QStringLiteral("cod_empl > 0")},
          {QStringLiteral("pSmPaisEmpr"), std::int16_t{1}},
          {QStringLiteral("pBoRptSusticion"), true},
          {QStringLiteral("pBoRptCesion"), true},
          {QStringLiteral("pBoMostrarDecBase"), true},
          {QStringLiteral("pStNombProg"), QStringLiteral("VNmFespo")},
          {QStringLiteral("pStSimboloMoneda"), QStringLiteral("$")},
          {QStringLiteral("pStRutaFirma"), QString()},
          {QStringLiteral("pBoRevision"), false},
          {QStringLiteral("pStCdsWord"), QString()},
          {QStringLiteral("pBoAnexo"), false},
          {QStringLiteral("pInSalxDia"), std::int32_t{0}},
          {QStringLiteral("pInNivelBuscado"), std::int32_t{3}},
          {QStringLiteral("pStRutEncabezado"), QString()},
          {QStringLiteral("pBoEnvioCorreo"), false},
          {QStringLiteral("pBoGeneraPDF"), false}}},
        {"definitive re-settlement in format B",
         1,
         [] {
             // The blanks around 30 are dropped and the number is sent as 30. The type is still
             // definitive, yet pBoRptSusticion is false because its box was not checked.
             Click(Form().RdGpReporte, 1);
             Form().EdtNroReli->SetText(QStringLiteral("2"));
             Form().EdtSalxDia->SetText(QStringLiteral(" 30 "));
             Click(Form().RdgVisualizar2, 1);
         },
         {{QStringLiteral("pSmNroReli"), std::int16_t{2}},
          {QStringLiteral("pInReporte"), std::int32_t{1}},
          {QStringLiteral("pInSalxDia"), std::int32_t{30}},
          {QStringLiteral("pBoSecCcos"), true},
          {QStringLiteral("pBoRptSusticion"), false}}},
        {"partial keeps the catalogue's number and drops the definitive switches",
         2,
         [&] {
             // The type is clicked before the boxes are forced on, so its own rules cannot clear
             // them first. The edit's text would be refused if it were read as a number; 7, taken
             // from the catalogue, shows that it is not read for this type.
             type(1);
             checkDefinitiveSwitches();
             DtmNmFespo->gSmNroReli = 7;
             Form().EdtNroReli->SetText(QStringLiteral("no se lee"));
         },
         {{QStringLiteral("pSmCodEmpr"), std::int32_t{2}},
          {QStringLiteral("pInTipCesa"), std::int32_t{1}},
          {QStringLiteral("pStTipCesa"), QStringLiteral("P")},
          {QStringLiteral("pStTiposDeNominaSelec"), QStringLiteral("'C'")},
          {QStringLiteral("pSmNroReli"), std::int16_t{7}},
          {QStringLiteral("pBoRptSusticion"), false},
          {QStringLiteral("pBoRptCesion"), false},
          {QStringLiteral("pBoMostrarDecBase"), false},
          {QStringLiteral("pSmPaisEmpr"), std::int16_t{2}},
          {QStringLiteral("pStSimboloMoneda"), QStringLiteral("US$")}}},
        {"consigned",
         1,
         [&] {
             type(2);
             DtmNmFespo->gSmNroReli = 4;
         },
         {{QStringLiteral("pInTipCesa"), std::int32_t{2}},
          {QStringLiteral("pStTipCesa"), QStringLiteral("C")},
          {QStringLiteral("pStTiposDeNominaSelec"), QStringLiteral("'C'")},
          {QStringLiteral("pSmNroReli"), std::int16_t{4}}}},
        {"Quelvar sends the receipt signature as typed",
         8,
         [] {
             // The signature goes out exactly as typed here, whereas for country 6 the path of a
             // local copy takes its place.
             Click(Form().RdGpReporte, 1);
             Form().edtRutFirma->SetText(QStringLiteral("recibido.png"));
         },
         {{QStringLiteral("pStRutaFirma"), QStringLiteral("recibido.png")},
          {QStringLiteral("pStQuelvar"), QStringLiteral("S")}}},
        {"without the customer the signature edit is not sent",
         1,
         [] { Form().edtRutFirma->SetText(QStringLiteral("firma.png")); },
         {{QStringLiteral("pStRutaFirma"), QString()}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Reload();
        Choose(c.Company);
        // Employees are selected after Prepare, so a case that changes the settlement type does
        // not run with a selection made under the previous type.
        c.Prepare();
        SelectEmployees(c.Company);
        const TSinMotor sinMotor;
        Form().BitBtnAcepta->click();
        // Ends the test at once, since without a run the comparisons below would only add failures
        // with the same cause.
        ASSERT_EQ(sinMotor.Corridas, 1) << ShownTexts().toStdString();
        ExpectSent(c.Expected);
        ExpectSent({{QStringLiteral("pStCodiUsua"), gStCodiUsua}});
        // The request leaves the same number, level and date in the catalogue as in the list. For
        // the first case that is -1, 3 and 15/03/2026.
        EXPECT_EQ(DtmNmFespo->gSmNroReli, Sent(QStringLiteral("pSmNroReli")).ToInteger());
        EXPECT_EQ(DtmNmFespo->NivelBuscado(), Sent(QStringLiteral("pInNivelBuscado")).ToInteger());
        EXPECT_EQ(DtmNmFespo->gDtFechaProceso, Sent(QStringLiteral("pDtFecProc")).ToDateTime());
    }
}

// The list is split at its commas and blanks around a letter are dropped, so D, C becomes 'D','C'.
// A quote inside an item is doubled, which keeps it from ending the quoted text early.
TEST(PayrollTypeListTest, EachLetterIsQuotedWithItsQuotesDoubled)
{
    const std::pair<QString, QString> cases[] = {{QStringLiteral("D"), QStringLiteral("'D'")},
                                                 {QStringLiteral("D, C"), QStringLiteral("'D','C'")},
                                                 {QStringLiteral("O'"), QStringLiteral("'O'''")}};
    for (const auto& [list, quoted] : cases)
        EXPECT_EQ(TFrmNmFespo::AgregarComillas(list), quoted) << list.toStdString();
}

// The pictures a run prints are checked on the server and run from local copies; their settings are kept
// on the server once the request ran. A mailing request runs on the server, which reads its own picture.
TEST_F(RunRequestTest, PicturesAreRunFromLocalCopiesAndTheirSettingsKept)
{
    // Declared before the environment object and therefore destroyed after it, so the folder
    // outlasts the setting that points to it.
    QTemporaryDir dataHome;
    testing_support::ScopedEnvironment environment;
    // On Linux this variable sets the base folder for per-user data; pointing it at the temporary
    // folder keeps the copies apart from the user's own files and lets the test check where they
    // land.
    environment.Set("XDG_DATA_HOME", dataHome.path().toUtf8());
    struct TCase {
        const char* Name;
        int Company;
        // A pointer to a member, not to one edit: it is applied to Form() after each Reload and so
        // finds the edit of the form current at that time.
        ui::TEdit* TFrmNmFespo::*Edit;
        QString ServerPath;
        const char16_t* Parameter;
        QString Section;
        QString Key;
        TValores Expected;
    };
    const std::vector<TCase> cases{
        {"the representative's signature of country 6",
         3,
         &TFrmNmFespo::edtRutFirma,
         QStringLiteral("firmas/gerente.png"),
         u"pStRutaFirma",
         QStringLiteral("PERU"),
         QStringLiteral("RutaFirma"),
         {{QStringLiteral("pSmPaisEmpr"), std::int16_t{6}},
          {QStringLiteral("pStSimboloMoneda"), QStringLiteral("S/")}}},
        {"the header of the prose format",
         6,
         &TFrmNmFespo::edtRutEncabezado,
         QStringLiteral("logos/tarvo.png"),
         u"pStRutEncabezado",
         QStringLiteral("Tarvo_6"),
         QStringLiteral("Logo_Encabezado"),
         {{QStringLiteral("pInReporte"), std::int32_t{2}},
          {QStringLiteral("pBoAnexo"), true},
          {QStringLiteral("pStTarvo"), QStringLiteral("S")}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The file must be in place before the request, because the server checks it while the
        // request is being made.
        const QByteArray picture = PutPicture(c.ServerPath);
        Reload();
        Choose(c.Company);
        (Form().*c.Edit)->SetText(c.ServerPath);
        SelectEmployees(c.Company);
        const TSinMotor sinMotor;

        // The click toggles the box: on here, off again further down, so one pass covers the
        // mailing request and the in-process one with the same picture.
        Form().chkEnvioCorreo->click();
        Form().BitBtnAcepta->click();
        EXPECT_EQ(sinMotor.Corridas, 0) << "a mailing request runs on the server";
        // The remote list keeps the server's path, since a local copy would mean nothing to a run
        // on the server.
        EXPECT_EQ(Form().ProcesoRemoto().zrParams->Parametro(QString::fromUtf16(c.Parameter)).AsString(),
                  c.ServerPath);

        Form().chkEnvioCorreo->click();
        // Drops what the mailing request showed, so the error check covers just the in-process
        // request.
        Dialogs = ui::TScriptedDialogs();
        Form().BitBtnAcepta->click();
        ASSERT_EQ(sinMotor.Corridas, 1) << ShownTexts().toStdString();
        EXPECT_TRUE(ErrorsShown().isEmpty()) << ShownTexts().toStdString();
        const QString local = Sent(QString::fromUtf16(c.Parameter)).ToString();
        // The slash is part of the prefix so that a neighbouring folder whose name merely begins
        // the same way does not match.
        EXPECT_TRUE(local.startsWith(dataHome.path() + u'/')) << local.toStdString();
        EXPECT_EQ(QFileInfo(local).fileName(), QFileInfo(c.ServerPath).fileName());
        QFile copy(local);
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << local.toStdString();
        EXPECT_EQ(copy.readAll(), picture);
        ExpectSent(c.Expected);
        // The setting must hold the server's path and not that of the local copy, which belongs to
        // this machine's data folder.
        const rtl::TIniFile stored = rtl::TIniFile::FromText(StoredSettings(c.Section));
        EXPECT_EQ(stored.ReadString(c.Section, c.Key, QString()), c.ServerPath);
    }
}

// A run whose engine fails lists the failure, ends with the error box and gives the catalogue back its
// own handlers; the engine it freed is no longer the form's preview, the runner's reports are again.
TEST_F(RunRequestTest, AnEngineFailureIsListedAndEndsTheRunWithErrors)
{
    SelectEmployees(1);
    // A day on which the demo world settles nothing.
    Form().EdtFecCesan->SetText(QStringLiteral("01/01/2020"));
    SClientDataSet& employees = DtmNmFespo->QryEmpleado;
    // Plants a handler that has to be gone after the run: at rest the catalogue has no AfterScroll
    // on this query, which is checked below.
    DtmNmFespo->QryDeven.AfterScroll = [](data::TDataSet&) {};

    Form().BitBtnAcepta->click();

    // Once, with the engine's message: the bridge records it, the runner does not record it again.
    const QStringList errors = RunErrors();
    ASSERT_EQ(errors.size(), 1) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error General del proceso: No se hallaron ")))
        << errors[0].toStdString();
    ASSERT_FALSE(Dialogs.Shown().empty());
    const ui::TShownDialog& end = Dialogs.Shown().back();
    // The time is asked of the runner after the run, so its answer must no longer change once the
    // end box has been shown.
    EXPECT_EQ(end.Text, QStringLiteral("Proceso terminado con errores.\rTiempo de Ejecución: ") +
                            Form().ProcesoLocal().TimeEllapsed());
    EXPECT_EQ(end.Kind, ui::TMessageKind::Error);
    EXPECT_EQ(end.Caption, Form().VNotas.FormTitle());
    EXPECT_EQ(Dialogs.Shown().size(), 1u) << ShownTexts().toStdString();
    EXPECT_TRUE(Form().btnErrores->isEnabled());
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TbsProgreso)));
    EXPECT_FALSE(Form().gBoenProceso);
    EXPECT_EQ(Form().RptPreview(), &Form().ProcesoLocal().gDtmLibre());

    EXPECT_FALSE(DtmNmFespo->QryDeven.AfterScroll);
    ASSERT_GT(employees.RecordCount(), 1);
    // Closed by hand so that finding it open after the move shows the employee query's handler at
    // work. At least two employees are required above, or Next would not reach another row.
    DtmNmFespo->QrySueldo.Close();
    employees.First();
    employees.Next();
    EXPECT_TRUE(DtmNmFespo->QrySueldo.Active()) << "the catalogue follows the employee query again";

    // The enabled button has to open the list of errors; the preview is closed again so that it
    // does not stay open after the test.
    Form().btnErrores->click();
    EXPECT_EQ(Form().ProcesoLocal().gDtmLibre().gStTituloRpt, QStringLiteral("Reporte de Errores"));
    ASSERT_NE(Form().ProcesoLocal().gDtmLibre().RptErroresPreview(), nullptr);
    Form().ProcesoLocal().gDtmLibre().RptErroresPreview()->close();
}

// A full run of definitive settlements into PDF files. The session's user reviews none of them, so the
// reviews page stays away.
TEST_F(RunRequestTest, ASuccessfulRunWritesTheFiles)
{
    QTemporaryDir folder;
    SelectEmployees(1);
    // The demo process date is one with settlements to make, unlike the 2020 date of the failure
    // test.
    Form().EdtFecCesan->SetText(DateText(db::DemoProcessDate()));
    Form().chkPDF->click();
    Form().edtRutaPDF->SetText(folder.path());

    Form().btnEnviaCorreo->click();

    EXPECT_TRUE(RunErrors().isEmpty()) << RunErrors().join(u'\n').toStdString();
    ASSERT_EQ(Dialogs.Shown().size(), 1u) << ShownTexts().toStdString();
    const ui::TShownDialog& end = Dialogs.Shown().back();
    EXPECT_EQ(end.Text, QStringLiteral("Proceso terminado Exitosamente\rTiempo de Ejecución: ") +
                            Form().ProcesoLocal().TimeEllapsed());
    EXPECT_EQ(end.Kind, ui::TMessageKind::Information);
    EXPECT_FALSE(Form().btnErrores->isEnabled());
    // Asks for at least one PDF and leaves the names and the number of files open.
    EXPECT_FALSE(QDir(folder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    EXPECT_TRUE(DtmNmFespo->cdsRevisiones.IsEmpty());
    EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TabRevison)));
    EXPECT_FALSE(Form().gBoenProceso);
    EXPECT_EQ(Form().RptPreview(), &Form().ProcesoLocal().gDtmLibre());
}

// Settlements left for review bring the reviews page forward after the end message.
TEST_F(RunRequestTest, SettlementsLeftForReviewBringTheReviewsPage)
{
    SelectEmployees(1);
    // The row is added while the run is under way, so nothing the request does before the run can
    // remove it and it is there when the form looks for reviews at the end.
    const TSinMotor sinMotor([] {
        data::TClientDataSet& reviews = DtmNmFespo->cdsRevisiones;
        reviews.Append();
        reviews.FieldByName(QStringLiteral("COD_EMPR")).SetValue(std::int16_t{1});
        reviews.Post();
    });
    Form().BitBtnAcepta->click();
    ASSERT_EQ(sinMotor.Corridas, 1);
    ASSERT_EQ(Dialogs.Shown().size(), 2u) << ShownTexts().toStdString();
    EXPECT_TRUE(Dialogs.Shown()[0].Text.startsWith(QStringLiteral("Proceso terminado Exitosamente\r")));
    EXPECT_EQ(Dialogs.Shown()[1].Text,
              QStringLiteral("Por favor proceda a Aprobar/Rechazar las liquidaciones generadas."));
    EXPECT_EQ(Dialogs.Shown()[1].Caption, Form().VNotas.FormTitle());
    EXPECT_TRUE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TabRevison)));
    // A visible tab could still lie behind another one, so the page must also be the current one.
    EXPECT_EQ(Form().pgeProceso->currentWidget(), Form().TabRevison);
    EXPECT_FALSE(Form().gBoenProceso);
}

// The end of a run, cancelled or not, with errors or not.
TEST_F(RunRequestTest, TheEndOfARunTellsItsOutcome)
{
    // Cancelling outweighs an error: the box stays informative and the errors button stays off.
    // The runner's error text is added only when both are true, giving "Proceso Cancelado."
    // followed by a carriage return and "Falló el empleado 1020". The time is told only for runs
    // that were not cancelled.
    struct TCase {
        bool Error, Cancelled;
        QString Text; // followed by what the runner tells
        bool WithTime, WithError;
        ui::TMessageKind Kind;
        bool ErrorsButton; // leaving the progress mode switches it off; only errors switch it on again
    };
    const QString time = QStringLiteral("\rTiempo de Ejecución: ");
    const std::vector<TCase> cases{
        {false, false, QStringLiteral("Proceso terminado Exitosamente"), true, false,
         ui::TMessageKind::Information, false},
        {true, false, QStringLiteral("Proceso terminado con errores."), true, false, ui::TMessageKind::Error,
         true},
        {false, true, QStringLiteral("Proceso Cancelado."), false, false, ui::TMessageKind::Information,
         false},
        {true, true, QStringLiteral("Proceso Cancelado."), true, true, ui::TMessageKind::Information, false},
    };
    TzrProcesoLocal& runner = Form().ProcesoLocal();
    // Set once for all four cases, so the three that must not show the error text are tested with
    // one present.
    runner.SetStError(QStringLiteral("Falló el empleado 1020"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "error " << c.Error << ", cancelled " << c.Cancelled);
        // Puts the form in progress mode first, so that the hidden progress page below is the work
        // of TerminarProceso.
        Form().MostrarProgreso(true);
        // Switched on beforehand, so a button found off afterwards was switched off by ending the
        // run.
        Form().btnErrores->setEnabled(true);
        Form().TerminarProceso(runner, c.Error, c.Cancelled);
        QString expected = c.Text;
        if (c.WithTime)
            expected += time + runner.TimeEllapsed();
        if (c.WithError)
            expected += u'\r' + runner.StError();
        ASSERT_FALSE(Dialogs.Shown().empty());
        // Dialogs pile up over the cases, so the last one is the one to read.
        EXPECT_EQ(Dialogs.Shown().back().Text, expected);
        EXPECT_EQ(Dialogs.Shown().back().Kind, c.Kind);
        EXPECT_EQ(Dialogs.Shown().back().Caption, Form().VNotas.FormTitle());
        EXPECT_EQ(Form().btnErrores->isEnabled(), c.ErrorsButton);
        EXPECT_FALSE(Form().pgeProceso->isTabVisible(Form().pgeProceso->indexOf(Form().TbsProgreso)));
    }
}

// "Actualizar" refreshes the remote run's display from the server's registry; with no run there is
// nothing to refresh and nothing is said.
TEST_F(RunRequestTest, RefreshingWithoutARunSaysNothing)
{
    for (const bool mail : {false, true}) {
        // A click toggles, so it is made only when the box differs from the wanted state.
        if (Form().chkEnvioCorreo->Checked() != mail)
            Form().chkEnvioCorreo->click();
        // The handler is called directly, so an exception from it reaches this check without
        // passing through the button's signal.
        EXPECT_NO_THROW(Form().btnActualizarClick());
        EXPECT_TRUE(Dialogs.Shown().empty());
    }
}

} // namespace
