#include "db/DemoData.h"
#include "platform/data/Field.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/reporting/PreviewWindow.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "process/uTzrProcesoLocal.h"
#include "report/run_fixture.h"
#include "testing/PdfLayoutCheck.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

constexpr int Colombia = 1, Ecuador = 2;

QString Moneda(double valor, int precision = 15)
{
    return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, precision, 2);
}

using engine_testing::TDocumentoPrevio;

// The employees' documents of a preview, each starting at its page 1.
std::vector<TDocumentoPrevio> DocumentosPrevios(const reporting::TPreparedReport& preparado)
{
    return engine_testing::PartirDocumentos(
        preparado,
        [](const reporting::TPageObject& objeto) {
            return objeto.Name == QStringLiteral("Pagina") && objeto.Text == QStringLiteral("Página: 1");
        },
        QStringLiteral("FirmaDigital"));
}

// A definitive format-A run of a demo company, as the form starts it, with its own PDF folder.
class FormatoATest : public engine_testing::RunTest {
protected:
    void Preparar(int empresa, bool pdf) { PrepararCorrida(0, 0, empresa, pdf); }

    std::map<QString, QString> Documentos() const
    {
        return DocumentosPdf(QStringLiteral("Liq_Definitiva_A_"));
    }

    // With consignacion the run prints the account's bank, as the form's consignment and bank boxes ask.
    std::map<QString, TRepLiqDefinitiva> RegistrosPrevios(int empresa, bool consignacion = false);
    void Consignar(bool consignacion)
    {
        Engine().gBoConsignacion = consignacion;
        Engine().gBoBanco = consignacion;
    }
};

std::map<QString, TRepLiqDefinitiva> FormatoATest::RegistrosPrevios(int empresa, bool consignacion)
{
    return RunTest::RegistrosPrevios(0, empresa, [&] { Consignar(consignacion); });
}

// Each contract's PDF holds its own record's days, severance block, net to pay and letter, and the parts
// of the detailed or the summary layout with their signature lines.
TEST_F(FormatoATest, EachContractsDocumentShowsItsRecordInTheDetailedAndTheSummaryLayout)
{
    struct TCaso {
        bool Resumen, ConceptosFijos;
        QStringList Presentes, Ausentes;
    };
    const std::vector<TCaso> casos{
        {false,
         true,
         {QStringLiteral("Identificación :"), QStringLiteral("SUELDO Y CONCEPTOS FIJOS"),
          QStringLiteral("TOTAL SUELDO Y CONCEPTOS FIJOS"), QStringLiteral("Fecha de Vencimiento :"),
          QStringLiteral("DEVENGADOS"), QStringLiteral("DEDUCCIONES"), QStringLiteral("Total Devengado:"),
          QStringLiteral("Total Deducciones:"), QStringLiteral("Preparo"), QStringLiteral("El Empleador"),
          QStringLiteral("El Trabajador C.C. Nro."), QStringLiteral("Original: Empleado"),
          QStringLiteral("Testigo")},
         {QStringLiteral("Elaboró"), QStringLiteral("Valor de la Base"), QStringLiteral("Valor del saldo"),
          QStringLiteral("ANEXO 1"), QStringLiteral("DATOS DEL EMPLEADO")}},
        {true,
         false,
         {QStringLiteral("Elaboró"), QStringLiteral("Dias Trab."), QStringLiteral("Valor del saldo"),
          QStringLiteral("Valor de la Base"), QStringLiteral("El Trabajador C.C. Nro.")},
         {QStringLiteral("SUELDO Y CONCEPTOS FIJOS"), QStringLiteral("Fecha de Vencimiento"),
          QStringLiteral("Preparo"), QStringLiteral("Testigo"), QStringLiteral("Consecutivo"),
          QStringLiteral("Porcentaje de intereses:"), QStringLiteral("DATOS DEL EMPLEADO")}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Resumen ? "resumen" : "detallado");
        const std::map<QString, TRepLiqDefinitiva> registros = RegistrosPrevios(Colombia, caso.Resumen);
        ASSERT_GE(registros.size(), 2u);
        for (const QString& archivo : QDir(FCarpeta.path()).entryList(QDir::Files))
            QFile::remove(FCarpeta.filePath(archivo));
        Preparar(Colombia, true);
        Consignar(caso.Resumen);
        Engine().gBoResumen = caso.Resumen;
        Engine().gBoImprimirConceptoFijo = caso.ConceptosFijos;
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

        const std::map<QString, QString> documentos = Documentos();
        ASSERT_EQ(documentos.size(), registros.size());
        // The parts that depend on the contract must each be checked on some document.
        int conBloqueCesantias = 0, conBanco = 0;
        for (const auto& [archivo, texto] : documentos) {
            SCOPED_TRACE(archivo.toStdString());
            const QString clave =
                ClaveRegistro(archivo.section(u'_', 0, 0).toDouble(), archivo.section(u'_', 1, 1));
            ASSERT_EQ(registros.count(clave), 1u);
            const TRepLiqDefinitiva& registro = registros.at(clave);
            for (const QString& presente : caso.Presentes)
                EXPECT_TRUE(texto.contains(presente)) << presente.toStdString();
            for (const QString& ausente : caso.Ausentes)
                EXPECT_FALSE(texto.contains(ausente)) << ausente.toStdString();
            // In neither layout does a text cover another.
            EXPECT_EQ(
                testing_support::OverlappingWords(testing_support::PdfWords(
                    FCarpeta.filePath(QStringLiteral("Liq_Definitiva_A_") + archivo + QStringLiteral(".pdf")),
                    archivo.section(u'_', 0, 0))),
                QStringList());

            const TVDiasTRab& dias = registro.DiasTrabajados;
            EXPECT_TRUE(texto.contains(QStringLiteral("Dias en la Empresa : %1").arg(dias.EnEmpresa)));
            EXPECT_TRUE(
                texto.contains(QStringLiteral("Dias Trabajados : ") + rtl::FloatToStr(dias.Trabajado)));
            // The letter page's header carries the net that the document's own lines add up to, which
            // the record computed from the settlement lines on its own.
            EXPECT_TRUE(texto.contains(QStringLiteral("Neto a Pagar : ") + registro.Finallide.NetoAPag));
            EXPECT_TRUE(texto.contains(registro.Finallide.Literatu.simplified()));
            const TVCesanLide& cesantias = registro.CesanLide;
            if (!cesantias.VCCesanCau.isEmpty() && !caso.Resumen) {
                ++conBloqueCesantias;
                EXPECT_TRUE(
                    texto.contains(QStringLiteral("(+) Cesantias Causadas: ") + cesantias.VCCesanCau));
                EXPECT_TRUE(
                    texto.contains(QStringLiteral("(+) Intereses Causados: ") + cesantias.VIInterCau));
                EXPECT_TRUE(
                    texto.contains(QStringLiteral("Base de Liquidación: ") +
                                   TDtmNmReporte::LimpiarValorMoneda(cesantias.BaseLiquid).trimmed()));
            }
            const TLiqDefinitiva& banco = registro.LiqDefinitiva;
            if (caso.Resumen && !banco.Titulo.isEmpty()) {
                ++conBanco;
                EXPECT_TRUE(texto.contains((banco.Titulo + u' ' + banco.NombreBancoSucursal).simplified()));
            }
        }
        EXPECT_GT(caso.Resumen ? conBanco : conBloqueCesantias, 0);
        NuevoMotor();
    }
}

// A country-2 company shows its own bases and the annex of the employee's severance payments, and none
// of the severance block and signature bands of the other countries.
TEST_F(FormatoATest, ACountryTwoDocumentHasTheAnnexOfItsOwnSeverancePayments)
{
    Preparar(Ecuador, true);
    Engine().gBoFonCesan = true;
    Engine().gBoBaseSeguridad = true;
    Engine().gBobases = true;
    Engine().GeneraReporte();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

    const std::map<QString, QString> documentos = Documentos();
    ASSERT_GE(documentos.size(), 2u);
    const rtl::Variant proceso = rtl::Variant::FromDate(Engine().gDtFecProc);
    std::map<QString, double> totales;
    for (const auto& [archivo, texto] : documentos) {
        const auto pagos = OpenText(
            QStringLiteral(
                "SELECT COALESCE(SUM(VAL_CESA), 0) FROM NM_CESAN WHERE COD_EMPR = :E AND COD_EMPL = :C"),
            {Ecuador, archivo.section(u'_', 0, 0).toDouble()});
        totales[archivo] = pagos->Fields(0).AsFloat();
    }
    for (const auto& [archivo, texto] : documentos) {
        SCOPED_TRACE(archivo.toStdString());
        // The vacation table of the employee's bases, one line per vacation row of the process date.
        const auto vacaciones = OpenText(
            QStringLiteral(
                "SELECT FEC_CAU1, FEC_CAU2, ULT_SUEL + PRO_VARI, DIA_TOMD, COM_DINE FROM NM_VACAC WHERE "
                "COD_EMPR = :E AND COD_EMPL = :C AND NRO_CONT = :N AND (FEC_PAGO = :F OR FEC_CAU2 = "
                ":F2) ORDER BY FEC_CAU1"),
            {Ecuador, archivo.section(u'_', 0, 0).toDouble(), archivo.section(u'_', 1, 1), proceso, proceso});
        ASSERT_FALSE(vacaciones->IsEmpty());
        QString tabla = QStringLiteral("BASES Vacaciones : Periodo Inicio Periodo Fin Base Días Valor");
        for (; !vacaciones->Eof(); vacaciones->Next())
            tabla += u' ' + rtl::DateToStr(vacaciones->Fields(0).AsDateTime()) + u' ' +
                     rtl::DateToStr(vacaciones->Fields(1).AsDateTime()) + u' ' +
                     Moneda(vacaciones->Fields(2).AsFloat()) + u' ' +
                     rtl::FloatToStr(vacaciones->Fields(3).AsFloat()) + u' ' +
                     Moneda(vacaciones->Fields(4).AsFloat());
        EXPECT_TRUE(texto.contains(tabla)) << tabla.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("ANEXO 1: Pagos Cesantias AÑO TIPO FONDO VALOR")));
        EXPECT_TRUE(texto.contains(Moneda(totales[archivo])));
        for (const auto& [otro, total] : totales)
            if (otro != archivo && total != totales[archivo]) {
                EXPECT_FALSE(texto.contains(Moneda(total))) << "the annex of " << otro.toStdString();
            }
        EXPECT_GE(texto.count(QStringLiteral("Valor de la Base")), 2) << "earned and deduction bases";
        EXPECT_TRUE(texto.contains(QStringLiteral("El Empleador")));
        for (const char* ausente : {"CESANTIAS", "Preparo", "Testigo", "Elaboró", "IBC"})
            EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;
    }
}

// The preview prepares every employee in one document: each employee's pages count from 1 and show
// that employee's identification, lines, net and signature.
TEST_F(FormatoATest, ThePreviewGivesEachEmployeeHisOwnPagesRowsAndSignature)
{
    const std::map<QString, TRepLiqDefinitiva> registros = RegistrosPrevios(Colombia);
    Preparar(Colombia, false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    FirmarConColores();
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    empleados.First();
    motor.ImprimirFormatoA(1, QString());

    const std::vector<TDocumentoPrevio> documentos = DocumentosPrevios(motor.frxReport.PreparedPages());
    ASSERT_EQ(documentos.size(), registros.size());
    empleados.First();
    for (const TDocumentoPrevio& documento : documentos) {
        const QString codigo = empleados.FieldByName(QStringLiteral("cod_empl")).AsString();
        SCOPED_TRACE(codigo.toStdString());
        const TRepLiqDefinitiva& registro = registros.at(
            ClaveRegistro(codigo.toDouble(), empleados.FieldByName(QStringLiteral("nro_cont")).AsString()));
        const QStringList paginas = documento.Textos.at(QStringLiteral("Pagina"));
        for (int i = 0; i < paginas.size(); ++i)
            EXPECT_EQ(paginas[i], QStringLiteral("Página: %1").arg(i + 1));
        QStringList identificaciones = documento.Textos.at(QStringLiteral("EncIdentificacion"));
        EXPECT_EQ(identificaciones.size(), paginas.size());
        identificaciones.removeDuplicates();
        EXPECT_EQ(identificaciones.size(), 1) << identificaciones.join(u'|').toStdString();
        const QStringList netos = documento.Textos.at(QStringLiteral("EncNeto"));
        ASSERT_FALSE(netos.isEmpty());
        for (const QString& neto : netos)
            EXPECT_EQ(neto, QStringLiteral("Neto a Pagar : ") + registro.Finallide.NetoAPag);
        ASSERT_EQ(documento.Firmas.size(), 1u);
        EXPECT_EQ(documento.Firmas.front(), FColoresFirma.at(codigo));
        empleados.Next();
    }
}

// Each employee of a country-2 preview gets his own vacation bases, rebuilt as the employee rows move.
TEST_F(FormatoATest, TheCountryTwoPreviewRebuildsTheVacationBasesForEachEmployee)
{
    Preparar(Ecuador, false);
    Engine().gBobases = true;
    Engine().GeneraReporte();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    const std::vector<TDocumentoPrevio> documentos = DocumentosPrevios(Engine().frxReport.PreparedPages());
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    ASSERT_EQ(documentos.size(), static_cast<std::size_t>(empleados.RecordCount()));
    ASSERT_GE(documentos.size(), 2u);
    empleados.First();
    for (const TDocumentoPrevio& documento : documentos) {
        const auto vacaciones = OpenText(
            QStringLiteral(
                "SELECT ULT_SUEL + PRO_VARI FROM NM_VACAC WHERE COD_EMPR = :E AND COD_EMPL = :C AND "
                "NRO_CONT = :N AND (FEC_PAGO = :F OR FEC_CAU2 = :F2) ORDER BY FEC_CAU1"),
            {Ecuador, empleados.FieldByName(QStringLiteral("cod_empl")).Value(),
             empleados.FieldByName(QStringLiteral("nro_cont")).Value(),
             rtl::Variant::FromDate(Engine().gDtFecProc), rtl::Variant::FromDate(Engine().gDtFecProc)});
        QStringList bases;
        for (; !vacaciones->Eof(); vacaciones->Next())
            bases << Moneda(vacaciones->Fields(0).AsFloat());
        const auto encontrado = documento.Textos.find(QStringLiteral("VecBase"));
        EXPECT_EQ(encontrado == documento.Textos.end() ? QStringList() : encontrado->second, bases);
        empleados.Next();
    }
}

// An employee contract without a record in the run's dictionary prints the layout's defaults for the
// per-employee values.
// The layout's amount function: a column a row leaves null (the bases row of vacations or of bonuses
// alone) prints blank, a number as the run's currency.
TEST_F(FormatoATest, TheAmountFunctionPrintsANullColumnBlank)
{
    rtl::Variant resultado;
    ASSERT_TRUE(Engine().frxReportUserFunction(QStringLiteral("FloatToStrF"), {rtl::Variant::Null(), 15, 2},
                                               resultado));
    EXPECT_EQ(resultado.ToString(), QString());
    ASSERT_TRUE(Engine().frxReportUserFunction(QStringLiteral("FloatToStrF"), {1234.5, 15, 2}, resultado));
    EXPECT_EQ(resultado.ToString(), Moneda(1234.5));
}

TEST_F(FormatoATest, AContractWithoutARecordPrintsTheLayoutsDefaults)
{
    Preparar(Colombia, false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    motor.gDcRegLiqDefinitiva = std::make_unique<TRegistrosLiqDefinitiva>();
    Catalogue().QryEmpleado.First();
    ASSERT_TRUE(motor.frxReport.PrepareReport());
    const std::vector<TDocumentoPrevio> documentos = DocumentosPrevios(motor.frxReport.PreparedPages());
    ASSERT_FALSE(documentos.empty());
    for (const TDocumentoPrevio& documento : documentos) {
        for (const char* nombre : {"DetDiasEmpresaValor", "DetDiasTrabValor"})
            EXPECT_EQ(documento.Textos.at(QLatin1String(nombre)), QStringList{QStringLiteral("0")}) << nombre;
        for (const char* nombre : {"CesCausadasValor", "CesTipoValor", "CartaTexto", "FirALinea"})
            EXPECT_EQ(documento.Textos.at(QLatin1String(nombre)), QStringList{QString()}) << nombre;
    }
}

} // namespace
