#include "library/MontoEscrito.h"
#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/data/Params.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/peru_periods.h"
#include "report/run_fixture.h"

#include <QHash>
#include <QSet>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using engine_testing::FechaProceso;
using rtl::EncodeDate;

// The Peru company of the demo world.
constexpr int Empresa = 3;

QString Importe(double valor)
{
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

// The period texts of the document, with the cases of the settlement rules: CTS in twelfths, the
// gratification in sixths of its semester, the vacation periods in twelfths or days.
TEST(PeruPeriodTexts, TwelfthsSixthsAndDaysOfThePeriods)
{
    struct TCaso {
        const char* Nombre;
        QString Texto;
        const char16_t* Esperado;
    };
    const std::vector<TCaso> casos{
        {"CTS of 180 commercial days", TextoCompensacion(EncodeDate(2023, 11, 1), EncodeDate(2024, 4, 30)),
         u"Del 01/11/2023 al 30/04/2024 ( 6 dozavos y 0 treintavos )"},
        {"CTS of a month and a half", TextoCompensacion(EncodeDate(2025, 1, 16), EncodeDate(2025, 2, 28)),
         u"Del 16/01/2025 al 28/02/2025 ( 1 dozavos y 15 treintavos )"},
        {"gratification in the first semester", TextoGratificacion(EncodeDate(2024, 3, 15)),
         u"Enero - marzo 2024 ( 2 sextos y 15 treintavos )"},
        {"gratification on the semester's last day", TextoGratificacion(EncodeDate(2024, 6, 30)),
         u"Enero - junio 2024 ( 6 sextos y 0 treintavos )"},
        {"gratification on the second semester's first day", TextoGratificacion(EncodeDate(2024, 7, 1)),
         u"Julio - julio 2024 ( 0 sextos y 1 treintavos )"},
        {"gratification in the second semester", TextoGratificacion(EncodeDate(2024, 8, 20)),
         u"Julio - agosto 2024 ( 1 sextos y 20 treintavos )"},
        {"a truncated vacation period",
         TextoPeriodoVacacion(EncodeDate(2024, 3, 1), EncodeDate(2025, 2, 28), 18.3333, true),
         u"Período 2024 - 2025 ( 7 dozavos y 10 treintavos )"},
        {"a pending vacation period",
         TextoPeriodoVacacion(EncodeDate(2023, 3, 1), EncodeDate(2024, 2, 29), 30, false),
         u"Período 2023 - 2024 ( 30 días )"},
    };
    for (const TCaso& caso : casos)
        EXPECT_EQ(caso.Texto, QString::fromUtf16(caso.Esperado)) << caso.Nombre;
}

// A definitive run of the Peru company, as the form starts it: the company's fixed concepts read at the
// company change, the bases and the fixed concepts shown. The company settles its first contract (with a
// pending re-settlement), a trainee and a veteran with a pending vacation period, an income-tax refund and
// a solidarity-fund deduction.
class PeruTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
    }
    void TearDown() override
    {
        BorrarPruebas();
        FDb.reset();
        RunTest::TearDown();
    }

    void Preparar(bool pdf)
    {
        Catalogue().QryNmBasesPrimasP = &Catalogue().QryNmBasesPrimasPeru;
        PrepararCorrida(0, 1, Empresa, pdf);
        for (SClientDataSet* conceptos :
             {&Catalogue().QryConcParco1, &Catalogue().QryConcParco2, &Catalogue().QryConcParco3})
            TDtmGnLibre::ReConsultar(*conceptos, {Empresa}, true);
        Engine().gBobases = true;
        Engine().gBoImprimirConceptoFijo = true;
        Engine().gStSubtitulo = QStringLiteral("LIQUIDACIÓN DE BENEFICIOS SOCIALES");
    }

    // The run's steps before its document, the employee query on the contract.
    void PrepararContrato(const engine_testing::TContratoPrueba& contrato, std::int16_t reliquidacion = -1)
    {
        Preparar(false);
        TDtmNmReporte& motor = Engine();
        motor.gSmNroReli = reliquidacion;
        motor.PrepararQuerys();
        motor.PrepararEmpresa();
        motor.PrepararDefinitiva();
        ASSERT_TRUE(
            Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                                           rtl::Variant::ArrayOf({contrato.Codigo, contrato.Contrato})));
    }

    // A contract of the company found by a condition on its contract row b and its lines a.
    static engine_testing::TContratoPrueba ContratoDonde(const QString& condicion)
    {
        const auto fila = OpenText(
            QStringLiteral("SELECT DISTINCT b.COD_EMPL, b.NRO_CONT FROM NM_CONTR b JOIN NM_PRENO a ON "
                           "a.COD_EMPR = b.COD_EMPR AND a.COD_EMPL = b.COD_EMPL AND a.NRO_CONT = b.NRO_CONT "
                           "WHERE b.COD_EMPR = 3 AND ") +
            condicion);
        EXPECT_EQ(fila->RecordCount(), 1) << condicion.toStdString();
        engine_testing::TContratoPrueba contrato;
        contrato.Codigo = fila->FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
        contrato.Contrato = fila->FieldByName(QStringLiteral("NRO_CONT")).AsString();
        return contrato;
    }
    static engine_testing::TContratoPrueba Practicante()
    {
        return ContratoDonde(QStringLiteral("b.TIP_CONT = 'S'"));
    }
    // The contract with the refund line.
    static engine_testing::TContratoPrueba Veterano()
    {
        return ContratoDonde(QStringLiteral("a.COD_CONC = 25"));
    }
    // The first contract, with its settlement accumulated and its re-settlement 01 pending.
    static engine_testing::TContratoPrueba Primero()
    {
        return ContratoDonde(QStringLiteral("a.OBS_ERVA = 'RELIQUIDACION DEFINITIVA 01'"));
    }

    // A pending settlement line the test adds to a contract of the company; TearDown removes it.
    void AgregarLinea(const engine_testing::TContratoPrueba& contrato, int concepto, double cantidad,
                      double valor)
    {
        const QHash<QString, rtl::Variant> valores{
            {QStringLiteral("E"), contrato.Codigo},
            {QStringLiteral("C"), contrato.Contrato},
            {QStringLiteral("K"), concepto},
            {QStringLiteral("F"), rtl::Variant::FromDate(FechaProceso)},
            {QStringLiteral("Q"), cantidad},
            {QStringLiteral("V"), valor}};
        FDb->Execute(QStringLiteral("INSERT INTO NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, TIP_NOMI, "
                                    "FEC_ACUM, CAN_ACUM, VAL_ACUM, ACT_ESTA) VALUES (3, :E, :C, :K, 'D', :F, "
                                    ":Q, :V, 'PRUEBA')"),
                     [&](const QString& nombre) { return valores.value(nombre); });
    }
    void BorrarPruebas()
    {
        const auto ninguno = [](const QString&) { return rtl::Variant(); };
        FDb->Execute(QStringLiteral("DELETE FROM NM_PRENO WHERE ACT_ESTA = 'PRUEBA'"), ninguno);
        FDb->Execute(QStringLiteral("DELETE FROM NM_BASES WHERE OBS_ERVA = 'PRUEBA'"), ninguno);
        FDb->Execute(
            QStringLiteral("DELETE FROM NM_PROTO WHERE COD_EMPR = 3 AND COD_PROT = 8 AND COD_CONC = 1"),
            ninguno);
    }

    // The concept codes of a dataset's rows as it shows them.
    static QSet<int> Conceptos(data::TDataSet& datos)
    {
        QSet<int> codigos;
        for (datos.First(); !datos.Eof(); datos.Next())
            codigos << datos.FieldByName(QStringLiteral("COD_CONC")).AsInteger();
        datos.First();
        return codigos;
    }

    // The concepts of a kind among the settlement lines of the contract outside any re-settlement.
    static QSet<int> ConceptosDeLaLiquidacion(const engine_testing::TContratoPrueba& contrato,
                                              const char* tipo)
    {
        const auto filas =
            OpenText(QStringLiteral(
                         "SELECT a.COD_CONC FROM (SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, OBS_ERVA, "
                         "TIP_NOMI FROM NM_PRENO UNION ALL SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, "
                         "OBS_ERVA, TIP_NOMI FROM NM_ACUMU) a JOIN NM_CONCE c ON c.COD_EMPR = a.COD_EMPR AND "
                         "c.COD_CONC = a.COD_CONC WHERE a.COD_EMPR = 3 AND a.COD_EMPL = :E AND a.NRO_CONT = "
                         ":C AND a.TIP_NOMI = 'D' AND COALESCE(a.OBS_ERVA, '') NOT LIKE "
                         "'%RELIQUIDACION DEFINITIVA %' AND c.TIP_CONC = :T"),
                     {contrato.Codigo, contrato.Contrato, QString::fromLatin1(tipo)});
        QSet<int> codigos;
        for (; !filas->Eof(); filas->Next())
            codigos << filas->Fields(0).AsInteger();
        return codigos;
    }

    // The contract's net as its settlement lines give it outside any re-settlement: incomes added,
    // deductions subtracted.
    static double NetoDeLaLiquidacion(const engine_testing::TContratoPrueba& contrato)
    {
        const auto suma =
            OpenText(QStringLiteral(
                         "SELECT SUM(CASE WHEN c.TIP_CONC = 'I' THEN a.VAL_ACUM ELSE -a.VAL_ACUM END) FROM "
                         "(SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, OBS_ERVA, TIP_NOMI, VAL_ACUM FROM "
                         "NM_PRENO UNION ALL SELECT COD_EMPR, COD_EMPL, NRO_CONT, COD_CONC, OBS_ERVA, "
                         "TIP_NOMI, VAL_ACUM FROM NM_ACUMU) a JOIN NM_CONCE c ON c.COD_EMPR = a.COD_EMPR AND "
                         "c.COD_CONC = a.COD_CONC WHERE a.COD_EMPR = 3 AND a.COD_EMPL = :E AND a.NRO_CONT = "
                         ":C AND a.TIP_NOMI = 'D' AND COALESCE(a.OBS_ERVA, '') NOT LIKE "
                         "'%RELIQUIDACION DEFINITIVA %'"),
                     {contrato.Codigo, contrato.Contrato});
        return suma->Fields(0).AsFloat();
    }

    // The prepared preview split into the contracts' documents, each starting at its identification:
    // the texts of each object name.
    std::vector<std::map<QString, QStringList>> Documentos()
    {
        std::vector<std::map<QString, QStringList>> documentos;
        for (const reporting::TPreparedPage& pagina : Engine().frxRptDefinitivaPe.PreparedPages().Pages)
            for (const reporting::TPageObject& objeto : pagina.Objects) {
                if (objeto.Name == QStringLiteral("EncIdentificacionValor"))
                    documentos.emplace_back();
                if (!documentos.empty())
                    documentos.back()[objeto.Name] << objeto.Text;
            }
        return documentos;
    }
    // The document of the contract with the identification.
    std::map<QString, QStringList> Documento(const engine_testing::TContratoPrueba& contrato)
    {
        EXPECT_TRUE(Engine().frxRptDefinitivaPe.PrepareReport());
        const QString identificacion =
            QStringLiteral("%1").arg(static_cast<qint64>(contrato.Codigo), 8, 10, QLatin1Char('0'));
        for (const auto& documento : Documentos())
            if (documento.at(QStringLiteral("EncIdentificacionValor")).value(0) == identificacion)
                return documento;
        ADD_FAILURE() << "no document of " << identificacion.toStdString();
        return {};
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
};

// Every document's receipt states the net that the contract's own lines add up to, written out in the
// company's words, and each PDF opens with the employee's identification.
TEST_F(PeruTest, TheReceiptStatesTheNetOfTheContractsLinesInFiguresAndWords)
{
    Preparar(true);
    Engine().gStSimboloMoneda = QStringLiteral("S/");
    ASSERT_NO_THROW(Engine().GeneraReporte());
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    const QStringList archivos = Archivos();
    ASSERT_EQ(archivos.size(), 3);
    for (const QString& archivo : archivos) {
        SCOPED_TRACE(archivo.toStdString());
        // The name is the prefix, the identification and the contract.
        const QString identificacion = archivo.section(u'_', 3, 3);
        engine_testing::TContratoPrueba contrato;
        contrato.Codigo = identificacion.toDouble();
        contrato.Contrato = archivo.section(u'_', 4, 4).section(u'.', 0, 0);
        const double neto = NetoDeLaLiquidacion(contrato);
        // The company's closing word "MCTE" is left out.
        const QString escrito = MontoALetras(Empresa, &Catalogue().Query(QStringLiteral("QryTmp")), neto);
        ASSERT_TRUE(escrito.contains(QStringLiteral(" MCTE "))) << escrito.toStdString();
        const QString palabras = QString(escrito).remove(QStringLiteral("MCTE")).simplified();
        const QString texto = testing_support::PdfText(FCarpeta.filePath(archivo), identificacion);
        EXPECT_TRUE(texto.contains(QStringLiteral("Declaro haber recibido la cantidad de S/ ") +
                                   Importe(neto) + u' ' + palabras + u'.'))
            << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("Neto a Pagar ") + Importe(neto))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("DNI: ") + identificacion));
    }
}

// The other incomes and deductions list what the document does not show elsewhere: not the CTS, the
// protocol's gratification and bonus, the refund, the vacations or the pension fund's deductions; the
// refund counts among the non-affected incomes.
TEST_F(PeruTest, TheOtherLinesLeaveOutWhatTheDocumentShowsElsewhere)
{
    const QSet<int> ingresosAparte{10, 13, 14, 25, 15, 26};
    const QSet<int> deduccionesAparte{51, 52, 58, 57};
    for (const engine_testing::TContratoPrueba& contrato : {Veterano(), Primero(), Practicante()}) {
        SCOPED_TRACE(contrato.Contrato.toStdString());
        NuevoMotor();
        PrepararContrato(contrato);
        TDtmNmReporte& motor = Engine();
        motor.AbrirVacaciones();
        motor.IngresosNoAfectos();
        EXPECT_EQ(Conceptos(*Privado(QStringLiteral("QryOtrasDeven"))),
                  ConceptosDeLaLiquidacion(contrato, "I") - ingresosAparte);
        EXPECT_EQ(Conceptos(*Privado(QStringLiteral("QryOtrasDeduc"))),
                  ConceptosDeLaLiquidacion(contrato, "E") - deduccionesAparte);
        QSet<int> fondo = Conceptos(motor.cDsAfpPeru);
        EXPECT_EQ(fondo, ConceptosDeLaLiquidacion(contrato, "E") & deduccionesAparte);
    }
    // The veteran's refund of 4 % of the salary, and the non-affected total it is part of.
    const engine_testing::TContratoPrueba veterano = Veterano();
    NuevoMotor();
    PrepararContrato(veterano);
    TDtmNmReporte& motor = Engine();
    motor.IngresosNoAfectos();
    const auto devolucion =
        OpenText(QStringLiteral(
                     "SELECT VAL_ACUM FROM NM_PRENO WHERE COD_EMPR = 3 AND COD_EMPL = :E AND COD_CONC = 25"),
                 {veterano.Codigo});
    EXPECT_EQ(motor.gExDevImpRen, devolucion->Fields(0).AsFloat());
    EXPECT_NEAR(motor.gExTotIngNoAfec,
                motor.gExValComTiemServ + motor.gExTrunca + motor.gExAbono + motor.gExDevImpRen, 1e-9);
    EXPECT_GT(motor.gExTrunca, 0);
    EXPECT_GT(motor.gExAbono, 0);
    EXPECT_EQ(motor.gStAbonoLabel, QStringLiteral("BONIFICACION EXTRAORDINARIA"));
}

// A run that leaves out the protected concepts of the Peru configuration lists none of them among the
// other lines.
TEST_F(PeruTest, TheProtectedConceptsStayOutWhenTheRunLeavesThemOut)
{
    // The salary joins the protected prototype of the company's configuration.
    FDb->Execute(
        QStringLiteral("INSERT INTO NM_PROTO (COD_EMPR, COD_PROT, COD_CONC, POR_PROM) VALUES (3, 8, 1, 100)"),
        [](const QString&) { return rtl::Variant(); });
    for (const bool excluir : {false, true}) {
        SCOPED_TRACE(excluir);
        NuevoMotor();
        PrepararContrato(Veterano());
        TDtmNmReporte& motor = Engine();
        motor.gBoExcProt = excluir;
        motor.IngresosNoAfectos();
        EXPECT_EQ(Conceptos(*Privado(QStringLiteral("QryOtrasDeven"))).contains(1), !excluir);
    }
}

// A re-settlement run shows the lines, vacation rows and bases of its own round, the other runs those of
// the settlement; the other deductions of the pending part follow the same rule as the accumulated ones.
TEST_F(PeruTest, AReSettlementShowsItsOwnRoundAndTheSettlementShowsNone)
{
    const engine_testing::TContratoPrueba primero = Primero();
    struct TCaso {
        std::int16_t Reliquidacion;
        const char* Tabla;
        const char* Observacion;
    };
    for (const TCaso& caso : {TCaso{-1, "NM_ACUMU", "IS NULL OR a.OBS_ERVA NOT LIKE 'RELIQ%'"},
                              TCaso{1, "NM_PRENO", "= 'RELIQUIDACION DEFINITIVA 01'"}}) {
        SCOPED_TRACE(caso.Reliquidacion);
        NuevoMotor();
        PrepararContrato(primero, caso.Reliquidacion);
        TDtmNmReporte& motor = Engine();
        motor.AbrirVacaciones();
        motor.IngresosNoAfectos();
        const auto deducciones = OpenText(
            QStringLiteral(
                "SELECT SUM(a.VAL_ACUM) FROM %1 a JOIN NM_CONCE c ON c.COD_EMPR = a.COD_EMPR AND "
                "c.COD_CONC = a.COD_CONC WHERE a.COD_EMPR = 3 AND a.COD_EMPL = :E AND a.NRO_CONT = :C "
                "AND c.TIP_CONC = 'E' AND a.COD_CONC NOT IN (51, 52, 57, 58) AND (a.OBS_ERVA %2)")
                .arg(QString::fromLatin1(caso.Tabla), QString::fromLatin1(caso.Observacion)),
            {primero.Codigo, primero.Contrato});
        double otras = 0;
        data::TDataSet& otrasDeduc = *Privado(QStringLiteral("QryOtrasDeduc"));
        for (otrasDeduc.First(); !otrasDeduc.Eof(); otrasDeduc.Next())
            otras += otrasDeduc.FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
        EXPECT_NEAR(otras, deducciones->Fields(0).AsFloat(), 1e-9);

        const auto vacaciones = OpenText(
            QStringLiteral("SELECT SUM(COM_DINE) FROM NM_VACAC a WHERE COD_EMPR = 3 AND COD_EMPL = :E AND "
                           "(a.OBS_ERVA %1)")
                .arg(QString::fromLatin1(caso.Observacion)),
            {primero.Codigo});
        EXPECT_NEAR(motor.ValCodVacr, vacaciones->Fields(0).AsFloat(), 1e-9);

        ASSERT_TRUE(motor.CalcularBasesPeru());
        ASSERT_TRUE(
            motor.cDsBasesPeru.Locate(QStringLiteral("NOM_CONC"), QStringLiteral("REMUNERACIÓN MENSUAL")));
        const auto sueldo = OpenText(
            QStringLiteral(
                "SELECT VAL_BASE FROM NM_BASES a WHERE COD_EMPR = 3 AND COD_EMPL = :E AND COD_CONC = 1 "
                "AND CON_LIQU = 15 AND a.OBS_ERVA = :O"),
            {primero.Codigo, caso.Reliquidacion < 1 ? QStringLiteral("LIQUIDACION DEFINITIVA")
                                                    : QStringLiteral("RELIQUIDACION DEFINITIVA 01")});
        ASSERT_EQ(sueldo->RecordCount(), 1);
        EXPECT_EQ(motor.cDsBasesPeru.FieldByName(QStringLiteral("VAC_TRUN")).AsFloat(),
                  sueldo->Fields(0).AsFloat());
    }
}

// The value of a concept is that of the run's round: a round without lines has none, even right after a
// round that has them.
TEST_F(PeruTest, AConceptsValueIsThatOfTheRunsRound)
{
    const engine_testing::TContratoPrueba primero = Primero();
    PrepararContrato(primero);
    TDtmNmReporte& motor = Engine();
    const auto vacaciones = [&](std::int16_t reliquidacion) {
        motor.gSmNroReli = reliquidacion;
        return motor.ObtenerValorConcepto(primero.Contrato, 15, primero.Codigo);
    };
    const auto linea = [&](const char* tabla, const char* observacion) {
        return OpenText(QStringLiteral(
                            "SELECT VAL_ACUM FROM %1 WHERE COD_EMPR = 3 AND COD_EMPL = :E AND COD_CONC = "
                            "15 AND COALESCE(OBS_ERVA, '') = :O")
                            .arg(QString::fromLatin1(tabla)),
                        {primero.Codigo, QString::fromLatin1(observacion)})
            ->Fields(0)
            .AsFloat();
    };
    EXPECT_EQ(vacaciones(1), linea("NM_PRENO", "RELIQUIDACION DEFINITIVA 01"));
    EXPECT_GT(motor.gDtFecAcum, 0);
    EXPECT_EQ(vacaciones(3), 0);
    EXPECT_EQ(motor.gDtFecAcum, 0) << "round 03 paid nothing";
    EXPECT_EQ(vacaciones(-1), linea("NM_ACUMU", ""));
    EXPECT_EQ(motor.gStNomConc, QStringLiteral("VACACIONES TRUNCAS"));
}

// The bases of a re-settlement are those marked with its round, whatever their date; the others are the
// unmarked ones of the process date. They are the run company's, even for another company's contract of
// the same key.
TEST_F(PeruTest, TheBasesAreTheRunCompanysForTheRunsRound)
{
    const engine_testing::TContratoPrueba primero = Primero();
    // Company 1 holds bases under the same employee and contract.
    engine_testing::InsertarFilasContrato(
        *FDb, QStringLiteral("NM_BASES"), primero.Codigo, primero.Contrato,
        {u"PRO_CESO", u"CON_LIQU", u"COD_CONC", u"FEC_LIQU", u"FEC_BASE", u"VAL_BASE", u"OBS_ERVA"},
        {{u"V", 15, 1, rtl::Variant::FromDate(FechaProceso), rtl::Variant::FromDate(FechaProceso), 99999.0,
          u"PRUEBA"}});
    for (const std::int16_t reliquidacion : {std::int16_t{-1}, std::int16_t{2}}) {
        SCOPED_TRACE(reliquidacion);
        NuevoMotor();
        // The demo world has no round 02 to settle: the run's bases are asked for it all the same.
        PrepararContrato(primero);
        TDtmNmReporte& motor = Engine();
        motor.gSmNroReli = reliquidacion;
        ASSERT_TRUE(motor.CalcularBasesPeru());
        SClientDataSet& bases = *Privado(QStringLiteral("QryValBasesPeru"));
        const QString texto = bases.CommandText();
        EXPECT_FALSE(texto.contains(QStringLiteral("COD_EMPR = 3"))) << texto.toStdString();
        if (reliquidacion < 1) {
            EXPECT_TRUE(texto.contains(QStringLiteral("A.FEC_BASE = :P_FEC_RETI"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("A.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA %'")));
            EXPECT_EQ(bases.Params().ParamByName(QStringLiteral("P_FEC_RETI")).Value().ToDateTime(),
                      FechaProceso);
            ASSERT_TRUE(motor.cDsBasesPeru.Locate(QStringLiteral("COD_CONC"), 1));
            EXPECT_EQ(motor.cDsBasesPeru.FieldByName(QStringLiteral("VAC_TRUN")).AsFloat(), 1130);
        } else {
            EXPECT_FALSE(texto.contains(QStringLiteral("FEC_BASE"))) << texto.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("A.OBS_ERVA LIKE :POBS_RELI")));
            EXPECT_EQ(bases.Params().ParamByName(QStringLiteral("POBS_RELI")).Value().ToString(),
                      QStringLiteral("%RELIQUIDACION DEFINITIVA 02%"));
            EXPECT_EQ(motor.cDsBasesPeru.RecordCount(), 0);
        }
    }
    // Without bases the section is left out and the rows stay as they were.
    NuevoMotor();
    PrepararContrato(primero);
    TDtmNmReporte& motor = Engine();
    ASSERT_TRUE(motor.CalcularBasesPeru());
    const int filas = motor.cDsBasesPeru.RecordCount();
    ASSERT_GT(filas, 0);
    motor.gBobases = false;
    EXPECT_FALSE(motor.CalcularBasesPeru());
    EXPECT_EQ(motor.cDsBasesPeru.RecordCount(), filas);
    EXPECT_EQ(motor.gStValTrun, QStringLiteral("Vacaciones Truncas"));
}

// A pension-fund line of 0 gives no deduction row; one of 130 gives a row of -130 at its percentage, and
// the trainee's document, which has no other deduction, totals 130.00.
TEST_F(PeruTest, APensionFundLineOfNothingGivesNoRowAndOf130ATotalOf130)
{
    const engine_testing::TContratoPrueba practicante = Practicante();
    struct TCaso {
        double Valor;
        int Filas;
        const char* Total;
    };
    for (const TCaso& caso : {TCaso{0, 0, "0.00"}, TCaso{130, 1, "130.00"}}) {
        SCOPED_TRACE(caso.Valor);
        BorrarPruebas();
        AgregarLinea(practicante, 51, 10, caso.Valor);
        NuevoMotor();
        PrepararContrato(practicante);
        TDtmNmReporte& motor = Engine();
        motor.IngresosNoAfectos();
        EXPECT_EQ(motor.cDsAfpPeru.RecordCount(), caso.Filas);
        EXPECT_EQ(motor.gExTotDeduc, caso.Valor);
        if (caso.Filas == 1) {
            EXPECT_EQ(motor.cDsAfpPeru.FieldByName(QStringLiteral("NOM_CONC")).AsString(),
                      QStringLiteral("APORTE OBLIGATORIO AFP"));
            EXPECT_EQ(motor.cDsAfpPeru.FieldByName(QStringLiteral("POR_CENT")).AsFloat(), 10);
            EXPECT_EQ(motor.cDsAfpPeru.FieldByName(QStringLiteral("VAL_CONC")).AsFloat(), -130);
        }
        const auto documento = Documento(practicante);
        EXPECT_EQ(documento.at(QStringLiteral("DedTotalValor")).value(0), QString::fromLatin1(caso.Total));
        if (caso.Filas == 1) {
            EXPECT_EQ(documento.at(QStringLiteral("AfpValor")).value(0), QStringLiteral("-130.00"));
            EXPECT_EQ(documento.at(QStringLiteral("AfpPorcentaje")).value(0), QStringLiteral("10 %"));
        } else {
            EXPECT_EQ(documento.count(QStringLiteral("AfpValor")), 0u);
        }
        // A trainee's document: the support payment, no non-affected incomes, plain earnings.
        EXPECT_EQ(documento.at(QStringLiteral("EncRemuneracionEtiqueta")).value(0),
                  QStringLiteral("Subvención Mensual :"));
        EXPECT_EQ(documento.at(QStringLiteral("EncTipoValor")).value(0), QStringLiteral("Practicante"));
        EXPECT_EQ(documento.count(QStringLiteral("NoaTitulo")), 0u);
        EXPECT_EQ(documento.at(QStringLiteral("AfeTitulo")).value(0), QStringLiteral("DEVENGOS"));
        EXPECT_EQ(documento.at(QStringLiteral("AfeTotalEtiqueta")).value(0), QStringLiteral("Total:"));
    }
}

// The header: the cessation date of a definitive settlement and none of a partial one, the fixed concepts
// as the run's box says, whatever the module-wide flag a new engine clears.
TEST_F(PeruTest, TheHeaderFollowsTheKindOfSettlementAndTheRunsFixedConceptsBox)
{
    const engine_testing::TContratoPrueba veterano = Veterano();
    struct TCaso {
        const char* TipCesa;
        bool Fijos;
        const char* Cese;
    };
    for (const TCaso& caso : {TCaso{"D", true, "30/06/2025"}, TCaso{"P", false, ""}}) {
        SCOPED_TRACE(caso.TipCesa);
        NuevoMotor();
        PrepararContrato(veterano);
        TDtmNmReporte& motor = Engine();
        motor.gStTipCesa = QString::fromLatin1(caso.TipCesa);
        motor.gBoImprimirConceptoFijo = caso.Fijos;
        ASSERT_FALSE(gBoImprimirConcep);
        const auto documento = Documento(veterano);
        EXPECT_EQ(documento.at(QStringLiteral("EncCeseValor")).value(0), QString::fromLatin1(caso.Cese));
        EXPECT_EQ(documento.count(QStringLiteral("EncFijoEtiqueta1")), caso.Fijos ? 1u : 0u);
        if (caso.Fijos) {
            EXPECT_EQ(documento.at(QStringLiteral("EncFijoEtiqueta1")).value(0),
                      QStringLiteral("Asignación Familiar :"));
        }
        EXPECT_EQ(documento.at(QStringLiteral("EncGerenciaValor")).value(0).startsWith(u'['), true);
    }
}

// The truncated vacation row is the latest period, in whichever order the rows come: the settlement's
// own query sorts them up, the vacation opener down.
TEST_F(PeruTest, TheTruncatedVacationRowIsTheLatestPeriodInEitherOrder)
{
    const engine_testing::TContratoPrueba veterano = Veterano();
    PrepararContrato(veterano);
    TDtmNmReporte& motor = Engine();
    motor.IngresosNoAfectos();
    SClientDataSet& vacaciones = *Privado(QStringLiteral("QryNmVacac"));
    const auto filas = [&] {
        QStringList textos;
        for (vacaciones.First(); !vacaciones.Eof(); vacaciones.Next()) {
            rtl::Variant estado;
            EXPECT_TRUE(motor.frxRptDefinitivaPeGetValue(QStringLiteral("gStDescVencidas"), estado));
            textos << estado.ToString() + u' ' + motor.TextoPeriodoVacaciones();
        }
        return textos;
    };
    const QStringList subiendo = filas();
    ASSERT_EQ(subiendo.size(), 2);
    EXPECT_TRUE(subiendo[0].startsWith(QStringLiteral("Pendientes: Período 2024 - 2025 ( 30 días )")))
        << subiendo[0].toStdString();
    EXPECT_TRUE(
        subiendo[1].startsWith(QStringLiteral("Truncas: Período 2025 - 2025 ( 3 dozavos y 3 treintavos )")))
        << subiendo[1].toStdString();
    vacaciones.Close();
    motor.AbrirVacaciones();
    EXPECT_EQ(filas(), QStringList({subiendo[1], subiendo[0]}));
}

// The layout's functions by name in any case, with the amount in words of a company whose closing word
// is "MCTE" written without it; unknown names are left to the layout.
TEST_F(PeruTest, TheScriptFunctionsAnswerByNameAndTheAmountLeavesOutMcte)
{
    PrepararContrato(Veterano());
    TDtmNmReporte& motor = Engine();
    rtl::Variant resultado;
    ASSERT_TRUE(motor.frxRptDefinitivaPeUserFunction(QStringLiteral("qryconcparcoisempty"), {1}, resultado));
    EXPECT_FALSE(resultado.ToBoolean());
    ASSERT_TRUE(motor.frxRptDefinitivaPeUserFunction(QStringLiteral("QryConcParcoIsEmpty"), {4}, resultado));
    EXPECT_TRUE(resultado.ToBoolean());
    EXPECT_FALSE(motor.frxRptDefinitivaPeUserFunction(QStringLiteral("AbrirOtros"), {}, resultado));
    rtl::Variant valor;
    EXPECT_FALSE(motor.frxRptDefinitivaPeGetValue(QStringLiteral("gstcodempl"), valor));
    ASSERT_TRUE(motor.frxRptDefinitivaPeGetValue(QStringLiteral("gExValSueVari"), valor));
    EXPECT_EQ(valor.ToDouble(), 0);

    const auto palabras = [&](int empresa) {
        motor.gSmCodEmpr = static_cast<std::int16_t>(empresa);
        EXPECT_TRUE(
            motor.frxRptDefinitivaPeUserFunction(QStringLiteral("ValorEscritoP"), {1234.5}, resultado));
        return resultado.ToString();
    };
    const QString pesos = palabras(1);
    EXPECT_TRUE(MontoALetras(1, &Catalogue().Query(QStringLiteral("QryTmp")), 1234.5)
                    .contains(QStringLiteral("MCTE")));
    EXPECT_EQ(
        pesos,
        MontoALetras(1, &Catalogue().Query(QStringLiteral("QryTmp")), 1234.5).remove(QStringLiteral("MCTE")));
    EXPECT_TRUE(pesos.startsWith(QStringLiteral("UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS")))
        << pesos.toStdString();
    const QString soles = palabras(Empresa);
    EXPECT_TRUE(soles.contains(QStringLiteral("SOLES")));
    EXPECT_FALSE(soles.contains(QStringLiteral("MCTE")));
}

// The contributions apply to the affected incomes the document lists: the vacation rows and the other
// payments.
TEST_F(PeruTest, TheContributionsApplyToTheAffectedIncomesOfTheDocument)
{
    PrepararContrato(Veterano());
    TDtmNmReporte& motor = Engine();
    motor.AbrirVacaciones();
    motor.IngresosNoAfectos();
    double afectos = 0;
    SClientDataSet& vacaciones = *Privado(QStringLiteral("QryNmVacac"));
    for (vacaciones.First(); !vacaciones.Eof(); vacaciones.Next())
        afectos += vacaciones.FieldByName(QStringLiteral("COM_DINE")).AsFloat();
    SClientDataSet& otros = *Privado(QStringLiteral("QryOtrasDeven"));
    for (otros.First(); !otros.Eof(); otros.Next())
        afectos += otros.FieldByName(QStringLiteral("VAL_ACUM")).AsFloat();
    ASSERT_GT(afectos, 0);
    motor.AportesContribuciones();
    // An employee affiliated to a health provider contributes to it, any other to the family
    // compensation fund; the providers are those in force.
    const auto proveedor = OpenText(
        QStringLiteral(
            "SELECT p.NOM_PROV, p.POR_PROV FROM NM_BEPRO p WHERE p.COD_EMPR = 1 AND p.IND_PROV = 'A' "
            "AND p.TIP_PAGO = (SELECT CASE WHEN s.EPS_AFIL = 'S' THEN 'UNI' ELSE 'CCF' END FROM "
            "NM_PESUN s WHERE s.COD_EMPR = 3 AND s.COD_EMPL = :E)"),
        {Veterano().Codigo});
    ASSERT_EQ(proveedor->RecordCount(), 1);
    EXPECT_EQ(motor.gStApoCon1, proveedor->FieldByName(QStringLiteral("NOM_PROV")).AsString());
    EXPECT_EQ(motor.gStValApoCon1,
              Importe(proveedor->FieldByName(QStringLiteral("POR_PROV")).AsFloat() * afectos / 100));
    EXPECT_TRUE(motor.gStApoCon2.isEmpty());
    EXPECT_TRUE(motor.gStValApoCon2.isEmpty());
}

} // namespace
