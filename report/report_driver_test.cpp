#include "db/DemoData.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/reporting/Layout.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "process/uTzrProcesoLocal.h"
#include "report/run_fixture.h"
#include "testing/QtPrinters.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

using engine_testing::FechaDe;

constexpr int Definitiva = 0, Parcial = 1, Consignada = 2;
constexpr int FormatoA = 0, FormatoB = 1, FormatoC = 2;
// Demo companies: 1 of country 1, 3 of country 6, 5 of country 12; 7 of country 1 has partial severance
// advances.
constexpr int Pais1 = 1, Peru = 3, Pais12 = 5, ConAnticipos = 7;

// Every layout of the engine prints its own name and the contract of each row of the dataset it is
// driven by, so a document tells which layout made it and for whom.
reporting::TLayout LayoutDePrueba(const QString& nombre, const QString& datos)
{
    return engine_testing::LayoutDeUnaLinea(
        nombre, datos, QStringLiteral("REPORTE %1 CONTRATO [%2.\"NRO_CONT\"]").arg(nombre, datos));
}

// The engine as an in-process run gets it from the form: the run's kind, format and company, the
// catalogue's datasets, a runner, a PDF folder; the layouts replaced by the test layouts.
class DriverTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        InstalarLayouts();
    }

    // A new run: a fresh engine with the test layouts, the catalogue's handlers back, an empty PDF folder.
    void NuevaCorrida()
    {
        NuevoMotor();
        InstalarLayouts();
        for (const QString& archivo : QDir(FCarpeta.path()).entryList(QDir::Files))
            QFile::remove(FCarpeta.filePath(archivo));
    }

    void InstalarLayouts()
    {
        for (auto [reporte, datos] : std::initializer_list<std::pair<reporting::TReport*, const char16_t*>>{
                 {&Engine().frxReport, u"EMPLE"},
                 {&Engine().frxReport1, u"EMPLE"},
                 {&Engine().frxReport2, u"EMPLE"},
                 {&Engine().frxCesanPar, u"EMPLE"},
                 {&Engine().frxRptCesantias, u"LOCAL"},
                 {&Engine().frxRptDefinitivaPe, u"LOCAL"}})
            reporte->SetLayout(LayoutDePrueba(reporte->Layout().Name, QString::fromUtf16(datos)));
    }

    // The contracts of the company that the demo world settles on the date: lines of the definitive
    // payroll, pending or accumulated.
    static int ContratosConLiquidacion(int empresa)
    {
        const auto filas = OpenText(
            QStringLiteral(
                "SELECT COUNT(*) AS N FROM (SELECT COD_EMPL, NRO_CONT FROM NM_PRENO WHERE COD_EMPR = :E "
                "AND TIP_NOMI = 'D' AND FEC_ACUM = :F UNION SELECT COD_EMPL, NRO_CONT FROM NM_ACUMU "
                "WHERE COD_EMPR = :E2 AND TIP_NOMI = 'D' AND FEC_ACUM = :F2)"),
            {empresa, rtl::Variant::FromDate(FechaDe(db::DemoProcessDate())), empresa,
             rtl::Variant::FromDate(FechaDe(db::DemoProcessDate()))});
        return filas->FieldByName(QStringLiteral("N")).AsInteger();
    }
};

// The run's document and its file names, by kind, format and country; none where the run has no
// document, which is no error either.
TEST_F(DriverTest, EachRunWritesTheDocumentOfItsKindFormatAndCountry)
{
    struct TCaso {
        int Tipo, Formato, Empresa;
        const char* Reporte; // null: no document
        const char* Prefijo;
    };
    const std::vector<TCaso> casos{
        {Definitiva, FormatoA, Pais1, "frxReport", "Liq_Definitiva_A_"},
        {Definitiva, FormatoB, Pais1, "frxReport2", "Liq_Definitiva_B_"},
        {Definitiva, FormatoC, Pais1, nullptr, nullptr},
        {Definitiva, FormatoC, Pais12, "frxReport1", "Liq_Definitiva_C_"},
        // Peru has one layout for every format; the files keep the format's prefix.
        {Definitiva, FormatoB, Peru, "frxRptDefinitivaPe", "Liq_Definitiva_B_"},
        {Parcial, FormatoA, ConAnticipos, "frxRptCesantias", "Liq_Parcial_A_"},
        {Consignada, FormatoB, Pais1, "frxCesanPar", "_Liq_Consignada_B_"},
        {Parcial, FormatoC, Pais1, nullptr, nullptr},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(testing::Message()
                     << "tipo " << caso.Tipo << " formato " << caso.Formato << " empresa " << caso.Empresa);
        NuevaCorrida();
        PrepararCorrida(caso.Tipo, caso.Formato, caso.Empresa, true);
        ASSERT_NO_THROW(Engine().GeneraReporte());
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
        const QStringList archivos = Archivos();
        if (!caso.Reporte) {
            EXPECT_TRUE(archivos.isEmpty()) << archivos.join(u' ').toStdString();
            continue;
        }
        ASSERT_FALSE(archivos.isEmpty());
        const QString prefijo = QString::fromLatin1(caso.Prefijo);
        for (const QString& archivo : archivos) {
            SCOPED_TRACE(archivo.toStdString());
            EXPECT_TRUE(archivo.startsWith(prefijo));
            // The name is prefix + identification + "_" + contract + ".pdf"; the identification opens it.
            const QString identificacion = archivo.mid(prefijo.size()).section(u'_', 0, 0);
            const QString texto = testing_support::PdfText(FCarpeta.filePath(archivo), identificacion);
            EXPECT_TRUE(texto.contains(QStringLiteral("REPORTE ") + QString::fromLatin1(caso.Reporte) + u' '))
                << texto.toStdString();
        }
        if (caso.Tipo == Definitiva && caso.Empresa == Pais1) {
            EXPECT_EQ(archivos.size(), ContratosConLiquidacion(Pais1));
        }
        if (caso.Tipo == Consignada && caso.Formato == FormatoB) {
            EXPECT_EQ(archivos.size(), Catalogue().QryEmpleado.RecordCount())
                << "the severance sheet goes to every selected employee";
        }
    }
}

TEST_F(DriverTest, ADefinitiveRunLeavesTheEmployeeFilterTheCurrencyAndNoRecordsBehind)
{
    PrepararCorrida(Definitiva, FormatoA, Pais1, true);
    rtl::FormatSettings().CurrencyString = QStringLiteral("$");
    Engine().gStSimboloMoneda = QStringLiteral("S/.");
    Engine().GeneraReporte();
    EXPECT_EQ(Catalogue().QryEmpleado.Filter(), QStringLiteral("cod_empl > 0"));
    EXPECT_EQ(rtl::FormatSettings().CurrencyString, QStringLiteral("$"));
    EXPECT_EQ(Engine().gDcRegLiqDefinitiva, nullptr);
    // The employee query now holds only the contracts that were settled.
    EXPECT_EQ(Catalogue().QryEmpleado.RecordCount(), ContratosConLiquidacion(Pais1));
}

// The form's grid of the employee list hears of the run once, at its end, not at every contract the run
// filters and moves to: with a thousand employees that made the run slower per document the longer it was.
TEST_F(DriverTest, TheEmployeeGridIsToldOfTheRunOnceAtItsEnd)
{
    PrepararCorrida(Definitiva, FormatoA, Pais1, true);
    int avisos = 0;
    data::TDataSource rejilla(&Catalogue().QryEmpleado);
    rejilla.OnDataChange = [&](data::TDataSource&, data::TField*) { ++avisos; };
    Engine().GeneraReporte();
    EXPECT_GT(Archivos().size(), 1);
    EXPECT_EQ(avisos, 1);
}

TEST_F(DriverTest, RunsWithNothingToSettleFailWithTheirMessagesAndRestoreTheCurrency)
{
    struct TCaso {
        int Tipo, Formato;
        const char* Mensaje;
    };
    const std::vector<TCaso> casos{
        {Definitiva, FormatoA, "No se hallaron datos de liquidación para este periodo de liquidación"},
        {Parcial, FormatoA, "No se hallaron registros para reportar en este periodo."},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Mensaje);
        NuevaCorrida();
        PrepararCorrida(caso.Tipo, caso.Formato, Pais1, true);
        // A day on which the demo world settles nothing.
        Engine().gDtFecProc = FechaDe(QDate(2020, 1, 1));
        rtl::FormatSettings().CurrencyString = QStringLiteral("$");
        Engine().gStSimboloMoneda = QStringLiteral("US$");
        try {
            Engine().GeneraReporte();
            ADD_FAILURE() << "the run did not fail";
        } catch (const rtl::Exception& error) {
            EXPECT_EQ(error.Message(), QString::fromUtf8(caso.Mensaje));
        }
        EXPECT_EQ(rtl::FormatSettings().CurrencyString, QStringLiteral("$"));
        EXPECT_EQ(Engine().gDcRegLiqDefinitiva, nullptr);
        EXPECT_TRUE(Archivos().isEmpty());
    }
}

TEST_F(DriverTest, TheLinesDateColumnFollowsTheCompanysVariable)
{
    PrepararCorrida(Definitiva, FormatoB, Pais1, true);
    Engine().GeneraReporte();
    const auto variable = OpenText(
        QStringLiteral("SELECT VAL_VARI FROM GN_VCONF WHERE COD_VARI = 'V0000273' AND COD_EMPR = :E"),
        {Pais1});
    const bool porFechaFinal = !variable->IsEmpty() &&
                               variable->FieldByName(QStringLiteral("VAL_VARI")).AsString().trimmed() == u"S";
    EXPECT_EQ(Engine().gStSelvanorte273, porFechaFinal ? QStringLiteral("S") : QStringLiteral("N"));
    EXPECT_EQ(Engine().gStCampoFec, porFechaFinal ? QStringLiteral("FEC_FINA") : QStringLiteral("FEC_ACUM"));
}

// Company 7 holds an employee with two contracts due, one of them settled again three times: each
// contract gets its own record, and each re-settlement number nets only its own lines.
TEST_F(DriverTest, EachContractOfAPersonAndEachReSettlementNetsItsOwnLines)
{
    const auto person = OpenText(QStringLiteral(
        "SELECT COD_EMPL FROM (SELECT COD_EMPL, NRO_CONT FROM NM_PRENO WHERE COD_EMPR = 7 AND TIP_NOMI = 'D' "
        "UNION SELECT COD_EMPL, NRO_CONT FROM NM_ACUMU WHERE COD_EMPR = 7 AND TIP_NOMI = 'D') "
        "GROUP BY COD_EMPL HAVING COUNT(*) > 1"));
    ASSERT_FALSE(person->IsEmpty()) << "the demo world has a person with two contracts due";
    const double employee = person->Fields(0).AsFloat();
    const auto contracts =
        OpenText(QStringLiteral(
                     "SELECT NRO_CONT FROM NM_CONTR WHERE COD_EMPR = 7 AND COD_EMPL = :E ORDER BY NRO_CONT"),
                 {employee});
    ASSERT_EQ(contracts->RecordCount(), 2);

    for (const int number : {-1, 1, 3}) {
        SCOPED_TRACE(testing::Message() << "re-settlement " << number);
        NuevaCorrida();
        PrepararCorrida(Definitiva, FormatoA, ConAnticipos, true);
        Engine().gSmNroReli = static_cast<std::int16_t>(number);
        Engine().PrepararQuerys();
        Engine().PrepararEmpresa();
        Engine().PrepararDefinitiva();
        // The run's lines of a contract: earned minus deducted, pending or accumulated, of the run's
        // re-settlement (none: the lines of no re-settlement), plus the news of the company's news concept.
        const QString marca =
            number < 1 ? QStringLiteral("(A.OBS_ERVA IS NULL OR A.OBS_ERVA = '' OR A.OBS_ERVA NOT LIKE "
                                        "'%RELIQUIDACION DEFINITIVA %')")
                       : QStringLiteral("A.OBS_ERVA LIKE '%RELIQUIDACION DEFINITIVA 0%1%'").arg(number);
        const QString lineas =
            QStringLiteral(
                "SELECT CASE B.TIP_CONC WHEN 'I' THEN A.VAL_ACUM ELSE -A.VAL_ACUM END AS V FROM %1 A, "
                "NM_CONCE B WHERE A.COD_EMPR = 7 AND B.COD_EMPR = 7 AND B.COD_CONC = A.COD_CONC AND "
                "B.TIP_CONC IN ('I', 'E') AND A.TIP_NOMI = 'D' AND A.COD_EMPL = :E%2 AND A.NRO_CONT = "
                ":C%2 AND A.FEC_ACUM BETWEEN :I%2 AND :F%2 AND (A.IND_PRO8 IS NULL OR A.IND_PRO8 = "
                "'N') AND ") +
            marca;
        for (contracts->First(); !contracts->Eof(); contracts->Next()) {
            const QString contract = contracts->Fields(0).AsString();
            SCOPED_TRACE(contract.toStdString());
            const TRepLiqDefinitiva* record =
                Engine().gDcRegLiqDefinitiva->Find(ClaveRegistro(employee, contract));
            const rtl::Variant inicio = rtl::Variant::FromDate(Engine().gDtFecInic);
            const rtl::Variant fin = rtl::Variant::FromDate(Engine().gDtFecFina);
            const auto neto = OpenText(
                QStringLiteral("SELECT COALESCE(SUM(V), 0) FROM (") +
                    lineas.arg(QStringLiteral("NM_PRENO"), QString()) + QStringLiteral(" UNION ALL ") +
                    lineas.arg(QStringLiteral("NM_ACUMU"), QStringLiteral("2")) +
                    QStringLiteral(
                        " UNION ALL SELECT N.VAL_CUOT FROM NM_NOVED N, NM_PARCO P WHERE N.COD_EMPR = 7 "
                        "AND P.COD_EMPR = 7 AND N.COD_CONC = P.COD_CSCG AND N.COD_EMPL = :E3 AND "
                        "N.NRO_CONT = :C3)"),
                {employee, contract, inicio, fin, employee, contract, inicio, fin, employee, contract});
            const double esperado = neto->Fields(0).AsFloat();
            if (esperado == 0 && number >= 1) {
                // A contract that was not settled again has nothing of this re-settlement.
                EXPECT_EQ(record, nullptr);
                continue;
            }
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->Finallide.NetoAPag, rtl::FloatToStrF(esperado, rtl::TFloatFormat::ffCurrency,
                                                                   12, 2, rtl::FormatSettings()));
        }
    }
}

TEST_F(DriverTest, WithoutPdfFilesTheDocumentGoesToThePreview)
{
    PrepararCorrida(Definitiva, FormatoB, Pais1, false);
    Engine().GeneraReporte();
    int ventanas = 0;
    for (QWidget* ventana : QApplication::topLevelWidgets())
        ventanas += dynamic_cast<reporting::TPreviewWindow*>(ventana) != nullptr;
    EXPECT_EQ(ventanas, 1);
    EXPECT_TRUE(Archivos().isEmpty());
}

} // namespace
