/*
 * Runs the engine's output code against a demo database and checks the files, messages, windows
 * and titles it leaves behind. The fixture prepares an engine and a three-contract PDF list; a
 * test then alters a switch, a dataset, the display or the value hook and calls
 * GenerarPdfEmpleados, EmitirReporte or ImprimirFormatoA. PDF files are read back as text with the
 * employee's identification as password. Failures are provoked by throwing from OnGetValue or by
 * blocking a file's path, and are looked for in the progress object's error list. Tests that swap
 * in their own progress object put the fixture's runner back before theirs is destroyed.
 */
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Text.h"
#include "process/run_progress.h"
#include "process/uTzrProcesoLocal.h"
#include "report/document_choice.h"
#include "report/run_fixture.h"
#include "testing/QtPrinters.h"
#include "testing/ScopedEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace {

// The same text DocumentoDeLaCorrida gives as prefix for a definitive format A run outside Peru.
const QString Prefijo = QStringLiteral("Liq_Definitiva_A_");

// One line per row of EMPLE: the employee's name and contract.
reporting::TLayout LayoutEmpleados()
{
    return engine_testing::LayoutDeUnaLinea(
        QStringLiteral("prueba"), QStringLiteral("EMPLE"),
        QStringLiteral("EMPLEADO [EMPLE.\"nom_empl\"] CONTRATO [EMPLE.\"nro_cont\"]"));
}

// The same, each line also asking the report for the variable VALOR.
reporting::TLayout LayoutConValor()
{
    reporting::TLayout layout = LayoutEmpleados();
    // The variable and its mention in the line's text belong together: drawing a row then asks for
    // VALOR, which gives OnGetValue the chance to throw while QryEmpleado stands on a chosen
    // employee.
    layout.Variables.push_back({QStringLiteral("VALOR"), QStringLiteral("GRAL"), QStringLiteral("''")});
    layout.Pages[0].Bands[0].Objects[0].Text += QStringLiteral(" [VALOR]");
    return layout;
}

// What the tests expect of one contract. Contrato keeps the field's text untrimmed, since the
// engine's error messages quote it that way, while Nombre is trimmed for comparison with the text
// of the PDF.
struct TEmpleado {
    double Codigo;
    QString Contrato;
    QString Nombre;
    QString Identificacion;
};

// An engine prepared for a definitive format A run of company 1, a runner, the test layout over the
// engine's EMPLE, and the PDF list holding the first three employee contracts.
class PdfLoopTest : public engine_testing::RunTest {
protected:
    // The base fixture comes first and the employees are opened before the engine is prepared; the
    // layout and the list are then built on that open query.
    void SetUp() override
    {
        RunTest::SetUp();
        OpenEmployees(1);
        Engine().DCOMCnction = &catalogue_testing::ProbeForm->DCOMCnction;
        Preparar();
        IniciarCorredor();
        FReporte.SetLayout(LayoutEmpleados());
        FReporte.AddDataSet(Engine().fDtsEmpleado);

        SClientDataSet& empleados = Catalogue().QryEmpleado;
        empleados.First();
        // The counter and the query cursor advance together, so the FEmpleados entry and the
        // CdsEmpleados row made in one pass describe the same contract. FEmpleados therefore
        // follows the order of the PDF loop, on which the tests of error order rely.
        for (int i = 0; i < 3; ++i, empleados.Next()) {
            const auto texto = [&](const char16_t* campo) {
                return empleados.FieldByName(QString::fromUtf16(campo)).AsString();
            };
            FEmpleados.push_back({empleados.FieldByName(QStringLiteral("cod_empl")).AsFloat(),
                                  texto(u"nro_cont"), rtl::Trim(texto(u"nom_empl")),
                                  Engine().ObtenerIdentificacion(false)});
            Engine().CdsEmpleados.Append();
            for (const char16_t* campo :
                 {u"COD_EMPL", u"NRO_CONT", u"NOM_EMPL", u"APE_EMPL", u"REL_EMPL", u"TIP_DOCU"})
                Engine()
                    .CdsEmpleados.FieldByName(QString::fromUtf16(campo))
                    .SetValue(empleados.FieldByName(QString::fromUtf16(campo)).Value());
            Engine().CdsEmpleados.Post();
        }
    }
    // Goes straight to the per-employee loop, past the output mode and the PDF switch. The
    // signature argument is false, so the loop does not call CargarTextoFirma.
    void Generar(data::TDataSet& guia, bool omitirSinFilas = false)
    {
        Engine().GenerarPdfEmpleados(FReporte, guia, omitirSinFilas, false, Prefijo);
    }
    void Generar() { Generar(Catalogue().QryEmpleado); }

    QString Archivo(const TEmpleado& empleado) const
    {
        // Uses the engine's own naming function, so a test finds the file whatever characters the
        // naming rule replaces.
        return ArchivoPdfEmpleado(FCarpeta.path(), Prefijo, empleado.Identificacion, empleado.Contrato);
    }
    // Every file of the folder, PDF or not: a failed export must leave nothing half-written there.
    QStringList TodosLosArchivos() const { return QDir(FCarpeta.path()).entryList(QDir::Files, QDir::Name); }

    // Returns void because ASSERT_TRUE needs it. A failure to open the file leaves this helper but
    // not the calling test, which goes on with the failure recorded.
    static void Escribir(const QString& archivo, const QByteArray& contenido)
    {
        QFile file(archivo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contenido);
    }
    // A file that cannot be opened reads as empty, so a missing document fails the content checks
    // instead of stopping the test.
    static QByteArray Leer(const QString& archivo)
    {
        QFile file(archivo);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    reporting::TReport FReporte;
    std::vector<TEmpleado> FEmpleados;
};

TEST_F(PdfLoopTest, EachContractGetsItsOwnDocumentOpenedOnlyWithItsIdentification)
{
    Generar();
    // Counting the whole folder also catches a surplus file, which the checks by name below would
    // miss.
    ASSERT_EQ(TodosLosArchivos().size(), FEmpleados.size()) << TodosLosArchivos().join(u' ').toStdString();
    for (const TEmpleado& empleado : FEmpleados) {
        SCOPED_TRACE(empleado.Identificacion.toStdString());
        const QString texto = testing_support::PdfText(Archivo(empleado), empleado.Identificacion);
        EXPECT_TRUE(texto.contains(QStringLiteral("EMPLEADO ") + empleado.Nombre)) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("CONTRATO ") + rtl::Trim(empleado.Contrato)));
        // The layout prints one line per EMPLE row, so a second "EMPLEADO " would mean that the
        // contract filter was not in force during preparation.
        EXPECT_EQ(texto.count(QStringLiteral("EMPLEADO ")), 1) << "the document holds its contract alone";
        EXPECT_TRUE(testing_support::PdfText(Archivo(empleado), QString()).isEmpty())
            << "opened without the password";
        EXPECT_TRUE(testing_support::PdfText(Archivo(empleado), QStringLiteral("otra")).isEmpty());
    }
    EXPECT_TRUE(Errores().isEmpty());

    // The loop filters this shared query once per contract and must hand it back unfiltered on its
    // first row. More than three records proves that the filter is gone, and that the PDF list,
    // not the query, decided which contracts got a file.
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    EXPECT_FALSE(empleados.Filtered());
    EXPECT_TRUE(empleados.Filter().isEmpty());
    EXPECT_EQ(empleados.RecNo(), 1);
    EXPECT_GT(empleados.RecordCount(), 3);
}

TEST_F(PdfLoopTest, CancellingBeforeTheFirstFileWritesNothingAndRecordsNothing)
{
    // The request is made before the loop starts. The loop asks SetProgreso before it filters or
    // prepares a contract, so the first answer already ends it with nothing handed to the writers.
    FRunner->SolicitarCancelacion();
    Generar();
    EXPECT_TRUE(TodosLosArchivos().isEmpty());
    EXPECT_TRUE(Errores().isEmpty());
    EXPECT_FALSE(FRunner->HayError());
}

TEST_F(PdfLoopTest, AFailingEmployeeIsRecordedKeepsItsOldFileAndTheOthersAreWritten)
{
    const TEmpleado& fallido = FEmpleados[1];
    // Old contents under two names tell the outcomes apart: the failing employee's must survive,
    // the first employee's must be replaced.
    Escribir(Archivo(fallido), "anterior");
    Escribir(Archivo(FEmpleados[0]), "anterior");
    // Throws just while the query stands on the second employee, so the failure falls inside that
    // contract's preparation.
    FReporte.OnGetValue = [&](const QString&, rtl::Variant&) -> bool {
        if (Catalogue().QryEmpleado.FieldByName(QStringLiteral("cod_empl")).AsFloat() == fallido.Codigo)
            throw rtl::Exception(QStringLiteral("sin datos"));
        return false;
    };
    FReporte.SetLayout(LayoutConValor());

    Generar();
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("Error generando reporte para: ") +
                                     QString::number(fallido.Codigo, 'f', 0) + u'(' + fallido.Contrato +
                                     QStringLiteral("). Mensaje: sin datos")});
    // The exception leaves PrepareReport before Save is reached, so no writer ever receives this
    // path.
    EXPECT_EQ(Leer(Archivo(fallido)), QByteArray("anterior")) << "a failed export keeps the previous file";
    for (const TEmpleado* escrito : {&FEmpleados[0], &FEmpleados[2]}) {
        SCOPED_TRACE(escrito->Identificacion.toStdString());
        EXPECT_TRUE(Leer(Archivo(*escrito)).startsWith("%PDF")) << "written, an old file replaced";
        EXPECT_FALSE(testing_support::PdfText(Archivo(*escrito), escrito->Identificacion).isEmpty());
    }
}

TEST_F(PdfLoopTest, TheLocalCopyDrivesItsEmployeesAndSkipsThoseWithoutRows)
{
    // A contract number with a quote still filters to its own row.
    const TEmpleado conComilla{FEmpleados[0].Codigo, QStringLiteral("00'1"), FEmpleados[0].Nombre, QString()};
    // A fourth list entry for the first employee under another contract number, so the filter has
    // to tell the two apart by contract and not by code alone.
    Engine().CdsEmpleados.Append();
    Engine().CdsEmpleados.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(conComilla.Codigo);
    Engine().CdsEmpleados.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(conComilla.Contrato);
    Engine().CdsEmpleados.Post();
    data::TClientDataSet& local = Engine().QryLocal;
    // The second employee is left out on purpose: it stays in the PDF list but has no row in the
    // local copy.
    for (const TEmpleado* empleado :
         std::vector<const TEmpleado*>{&FEmpleados[0], &FEmpleados[2], &conComilla}) {
        local.Append();
        local.FieldByName(QStringLiteral("COD_EMPL")).SetAsFloat(empleado->Codigo);
        local.FieldByName(QStringLiteral("NRO_CONT")).SetAsString(empleado->Contrato);
        local.Post();
    }
    // Four contracts are listed and three have rows; with the skip argument true, the second is
    // passed over without an error, which leaves three files.
    Generar(local, true);
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u' ').toStdString();
    const QStringList archivos = TodosLosArchivos();
    EXPECT_EQ(archivos.size(), 3);
    for (const TEmpleado* empleado : {&FEmpleados[0], &FEmpleados[2]})
        EXPECT_TRUE(archivos.contains(QFileInfo(Archivo(*empleado)).fileName()));
    EXPECT_FALSE(archivos.contains(QFileInfo(Archivo(FEmpleados[1])).fileName())) << "no rows, no file";
    // The quote is doubled in the filter text but becomes an underscore in the file name. The
    // entry holds no identification to build the full name from, so the match is on the ending.
    EXPECT_EQ(archivos.filter(QStringLiteral("_00_1.pdf")).size(), 1);
    EXPECT_FALSE(testing_support::PdfText(Archivo(FEmpleados[2]), FEmpleados[2].Identificacion).isEmpty());
    EXPECT_FALSE(local.Filtered());
    EXPECT_EQ(local.RecNo(), 1);
}

TEST_F(PdfLoopTest, OutputModesSendTheLayoutWhereTheyName)
{
    // Mode 2 returns false before the loop when GeneraPdf says no, and mode 3 falls to the default
    // branch; neither may leave a file.
    EXPECT_FALSE(Engine().EmitirReporte(FReporte, 2, Prefijo, true)) << "no PDF switch on";
    EXPECT_FALSE(Engine().EmitirReporte(FReporte, 3, Prefijo, true));
    EXPECT_TRUE(TodosLosArchivos().isEmpty());

    Engine().gBoGeneraPDF = true;
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 2, Prefijo, true));
    EXPECT_EQ(TodosLosArchivos().size(), FEmpleados.size());

    // The printer writes to a PDF file, so its pages can be read back as text. It shares the PDF
    // folder, so the file count above has to come before it.
    const QString impreso = FCarpeta.filePath(QStringLiteral("impreso.out"));
    QPrinter impresora;
    impresora.setOutputFormat(QPrinter::PdfFormat);
    impresora.setOutputFileName(impreso);
    FPantalla.Impresora = &impresora;
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 0, Prefijo, true));
    // Mode 0 sets no contract filter, so the count is that of the whole query and not the three
    // listed contracts. It also shows that the PDF run before it left no filter behind.
    const QString todos = testing_support::PdfText(impreso, QString());
    EXPECT_EQ(todos.count(QStringLiteral("EMPLEADO ")), Catalogue().QryEmpleado.RecordCount())
        << "printing prepares the whole run";
    // The printer is local to this test while FPantalla belongs to the fixture and outlives it, so
    // the pointer must not remain.
    FPantalla.Impresora = nullptr;
}

// What a run without a display keeps of the engine's reports: no runner, no form, no widgets.
struct TProgresoGrabado : TzrProgreso {
    TzrEstadoCiclo SetProgreso(const data::TDataSet*, double pCodEmpl, const QString&, const QString&,
                               std::int32_t) override
    {
        // The code is stored before the answer is chosen, so the employee at whom the run is
        // cancelled is in the list too. With CancelarEn at 2, Avances ends with two codes although
        // one document was made.
        Avances.push_back(pCodEmpl);
        return static_cast<int>(Avances.size()) == CancelarEn ? TzrEstadoCiclo::ecCancelado
                                                              : TzrEstadoCiclo::ecNormal;
    }
    // The PDF loop calls this at its start, so the cancel count begins again with each run.
    // Errores is left alone and gathers messages across runs.
    void LimpiarProgreso() override { Avances.clear(); }
    void GrabarError(const QString& pMensaje) override { Errores << pMensaje; }
    void GrabarError(const rtl::Variant&, const QString& pMensaje) override { Errores << pMensaje; }
    bool ProcesoCancelado() const override { return false; }

    std::vector<double> Avances;
    QStringList Errores;
    // The report that answers the cancel; 0 never.
    int CancelarEn = 0;
};

TEST_F(PdfLoopTest, ARunWithoutADisplayWritesPdfFilesAndRefusesThePreviewAndThePrinter)
{
    TProgresoGrabado progreso;
    Engine().gzrProceso = &progreso;
    // Without a display, SalidaDocumentos throws as soon as a mode asks for it. Mode 1 catches
    // that, records it and still returns true; mode 0 lets it reach the caller.
    Engine().Salida = nullptr;
    const QString sinPantalla = QStringLiteral("Esta corrida solo puede generar archivos PDF.");
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 1, Prefijo, true));
    EXPECT_EQ(progreso.Errores, QStringList{sinPantalla}) << "the preview's failure is only recorded";
    try {
        Engine().EmitirReporte(FReporte, 0, Prefijo, true);
        ADD_FAILURE() << "printing without a printer";
    } catch (const rtl::Exception& error) {
        EXPECT_EQ(error.Message(), sinPantalla);
    }

    Engine().gBoGeneraPDF = true;
    progreso.CancelarEn = 2;
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 2, Prefijo, true));
    EXPECT_EQ(progreso.Avances, (std::vector<double>{FEmpleados[0].Codigo, FEmpleados[1].Codigo}));
    // The first file was handed to a writer before the second report cancelled the loop, and the
    // loop waits for its writers before it returns, so the file is complete here.
    EXPECT_EQ(TodosLosArchivos(), QStringList{QFileInfo(Archivo(FEmpleados[0])).fileName()})
        << "the cancel ends the loop after the files already written";
    progreso.CancelarEn = 0;
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 2, Prefijo, true));
    EXPECT_EQ(TodosLosArchivos().size(), FEmpleados.size());
    // The second PDF run adds no message: the one entry is still that of the preview.
    EXPECT_EQ(progreso.Errores, QStringList{sinPantalla});
    Engine().gzrProceso = FRunner.get();
}

// Drawing, encryption and writing go to the PDF writers while the next employee is prepared; whatever
// their number, each failure reaches the error list in the employees' order, whether the document failed
// while prepared or while written, and every other file is written.
TEST_F(PdfLoopTest, FailuresKeepTheEmployeesOrderWhateverTheNumberOfWriters)
{
    // Two kinds of failure side by side: the first employee's document is prepared well and fails
    // in its writer, while the second fails in preparation and reaches no writer.
    const TEmpleado& sinEscribir = FEmpleados[0];
    const TEmpleado& sinPreparar = FEmpleados[1];
    FReporte.OnGetValue = [&](const QString&, rtl::Variant&) -> bool {
        if (Catalogue().QryEmpleado.FieldByName(QStringLiteral("cod_empl")).AsFloat() == sinPreparar.Codigo)
            throw rtl::Exception(QStringLiteral("sin datos"));
        return false;
    };
    FReporte.SetLayout(LayoutConValor());
    // A folder where the first employee's file goes: its writer cannot replace it.
    ASSERT_TRUE(QDir().mkpath(Archivo(sinEscribir)));
    const auto inicio = [](const TEmpleado& empleado) {
        return QStringLiteral("Error generando reporte para: ") + QString::number(empleado.Codigo, 'f', 0) +
               u'(' + empleado.Contrato + QStringLiteral("). Mensaje: ");
    };
    for (const char* escritores : {"1", "4"}) {
        SCOPED_TRACE(escritores);
        testing_support::ScopedEnvironment entorno;
        // The loop asks for the number of writers when it creates its pool, so the variable has to
        // be set before Generar. The scope ends with each pass.
        entorno.Set("VORLIX_PDF_THREADS", escritores);
        // Without this, the file from the pass with one writer could satisfy the check in the pass
        // with four.
        QFile::remove(Archivo(FEmpleados[2]));
        TProgresoGrabado progreso;
        Engine().gzrProceso = &progreso;
        Generar();
        // Put back before the assertions: a failed ASSERT leaves the test at once and would
        // otherwise leave the engine pointing at a destroyed local object.
        Engine().gzrProceso = FRunner.get();
        ASSERT_EQ(progreso.Errores.size(), 2) << progreso.Errores.join(u'\n').toStdString();
        EXPECT_TRUE(progreso.Errores[0].startsWith(inicio(sinEscribir) +
                                                   QStringLiteral("No se pudo escribir el archivo")))
            << progreso.Errores[0].toStdString();
        // The second failure is known at once, possibly while the first file is still with its
        // writer. It waits its turn because results are taken from the front of the queue alone.
        EXPECT_EQ(progreso.Errores[1], inicio(sinPreparar) + QStringLiteral("sin datos"));
        EXPECT_EQ(progreso.Avances.size(), FEmpleados.size());
        EXPECT_FALSE(
            testing_support::PdfText(Archivo(FEmpleados[2]), FEmpleados[2].Identificacion).isEmpty());
    }
}

TEST_F(PdfLoopTest, ThePreviewShowsTheRunAndAFailureIsOnlyRecorded)
{
    const auto preliminares = [] {
        int n = 0;
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (auto* preliminar = dynamic_cast<reporting::TPreviewWindow*>(ventana);
                preliminar && preliminar->isVisible())
                ++n;
        return n;
    };
    // Compares with the count beforehand, so a preview window already open does not upset the
    // result.
    const int antes = preliminares();
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 1, Prefijo, true));
    EXPECT_EQ(preliminares(), antes + 1);
    // A preview stays open after the run that made it, so the test closes it itself.
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (dynamic_cast<reporting::TPreviewWindow*>(ventana))
            ventana->close();

    FReporte.OnGetValue = [](const QString&, rtl::Variant&) -> bool {
        throw rtl::Exception(QStringLiteral("sin datos"));
    };
    FReporte.SetLayout(LayoutConValor());
    EXPECT_TRUE(Engine().EmitirReporte(FReporte, 1, Prefijo, true));
    // A preview covers the whole run, so its message is the bare text without the employee and
    // contract that the PDF loop puts in front. The single entry also shows that the first,
    // successful preview recorded nothing.
    EXPECT_EQ(Errores(), QStringList{QStringLiteral("sin datos")});
}

TEST_F(PdfLoopTest, FormatATitlesFollowTheSubstitutionAndAssignmentSwitches)
{
    struct TCase {
        bool Sustitucion;
        bool Cesion;
        const char* Titulo;
    };
    const std::vector<TCase> casos{
        {false, false, "NOMINA"},
        {false, true, "CESIÓN CONTRATO LABORAL"},
    };
    Engine().gStSubtitulo = QStringLiteral("Retiro voluntario");
    for (const TCase& caso : casos) {
        SCOPED_TRACE(caso.Titulo);
        // A leftover title from an earlier run: without substitution, ImprimirFormatoA must clear
        // it and set nothing in its place.
        Engine().SetRptTitEmpr(QStringLiteral("anterior"));
        Engine().gBoRptSusticion = caso.Sustitucion;
        Engine().gBoRptCesion = caso.Cesion;
        // Mode 2 with the PDF switch off makes EmitirReporte return false, but ImprimirFormatoA
        // ignores that result. The titles can thus be checked without producing a document.
        EXPECT_TRUE(Engine().ImprimirFormatoA(2, Prefijo)) << "true even when nothing is produced";
        EXPECT_EQ(Engine().ReporteTitulo(), QString::fromUtf8(caso.Titulo));
        EXPECT_EQ(Engine().ReporteSubtitulo(), QStringLiteral("Retiro voluntario"));
        EXPECT_TRUE(Engine().RptTitEmpr().isEmpty());
    }
}

TEST_F(PdfLoopTest, AnEmployerSubstitutionTitlesTheSubstituteCompany)
{
    // Fetches the expected names independently of the engine: b is the company that COD_EMDE
    // points to, the one the title must name, and not company 1 itself.
    const auto substitution = OpenText(
        QStringLiteral("SELECT a.COD_EMPL, a.NRO_CONT, b.NOM_EMPR, b.NIT_EMPR FROM NM_SUSPG a, GN_EMPRE b "
                       "WHERE a.COD_EMPR = 1 AND b.COD_EMPR = a.COD_EMDE ORDER BY a.COD_EMPL"));
    ASSERT_FALSE(substitution->IsEmpty()) << "the demo world substitutes employers in company 1";
    const auto valor = [&](const char16_t* campo) {
        return substitution->FieldByName(QString::fromUtf16(campo)).Value();
    };
    // ImprimirFormatoA takes code and contract from the query's current row to look up the
    // substitution, so the cursor must stand on a substituted contract before the call.
    ASSERT_TRUE(
        Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                                       rtl::Variant::ArrayOf({valor(u"COD_EMPL"), valor(u"NRO_CONT")})));
    Engine().gBoRptSusticion = true;
    // Both switches are on to fix their precedence: substitution is tested first, so the
    // assignment title must not appear.
    Engine().gBoRptCesion = true;
    EXPECT_TRUE(Engine().ImprimirFormatoA(2, Prefijo));
    EXPECT_EQ(Engine().ReporteTitulo(), QStringLiteral("EMPRESA SUSTITUTA: ") +
                                            valor(u"NOM_EMPR").ToString() + QStringLiteral("\tNit: ") +
                                            valor(u"NIT_EMPR").ToString());
    EXPECT_EQ(Engine().RptTitEmpr(), QStringLiteral("EMPRESA SUSTITUIDA: "));
}

} // namespace
