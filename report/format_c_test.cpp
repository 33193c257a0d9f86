#include "library/UGnLibre.h"
#include "platform/data/Field.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/document_choice.h"
#include "report/run_fixture.h"
#include "report/worked_days.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

constexpr int Empresa = 5;

QString Importe(double valor)
{
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

// The amount a document prints with thousands separators, as a number.
double Numero(const QString& importe)
{
    return QString(importe).remove(u',').toDouble();
}

using engine_testing::TDocumentoPrevio;

// The contracts' documents of a preview, each starting at its identity block.
std::vector<TDocumentoPrevio> Documentos(const reporting::TPreparedReport& preparado)
{
    return engine_testing::PartirDocumentos(
        preparado,
        [](const reporting::TPageObject& objeto) { return objeto.Name == QStringLiteral("IdeCodigoValor"); },
        QStringLiteral("FirmaImagen"));
}

// A definitive format-C run of the demo company of country 12, as the form starts it, counting the
// time worked in actual days.
class FormatoCTest : public engine_testing::RunTest {
protected:
    void Preparar(bool pdf)
    {
        PrepararCorrida(0, 2, Empresa, pdf);
        TDtmNmReporte& motor = Engine();
        motor.gBobases = true;
        motor.gBoMotivoRetiro = true;
        motor.gInSalxDia = 30;
        motor.gInGrpDiasT = 2;
    }

    // The time the contract under the employee query served up to the process date, less its absences,
    // as the documents write it.
    static QString TiempoLaborado(const rtl::TDateTime proceso)
    {
        SClientDataSet& empleados = Catalogue().QryEmpleado;
        const auto ausencias = OpenText(
            QStringLiteral(
                "SELECT COALESCE(SUM(julianday(FEC_FINA) - julianday(FEC_INIC) + 1), 0) FROM NM_AUSEN "
                "WHERE COD_EMPR = :E AND COD_EMPL = :C AND NRO_CONT = :N"),
            {Empresa, empleados.FieldByName(QStringLiteral("cod_empl")).Value(),
             empleados.FieldByName(QStringLiteral("nro_cont")).Value()});
        const double dias = proceso - empleados.FieldByName(QStringLiteral("fec_ingr")).AsDateTime() + 1 -
                            ausencias->Fields(0).AsFloat();
        std::int32_t anios = 0, meses = 0, resto = 0;
        DiasAAniosMesesDias(dias, anios, meses, resto);
        return QStringLiteral("%1 Años %2 Meses %3 Días ").arg(anios).arg(meses).arg(resto);
    }
};

// The preview prepares every contract of the company in one document: each starts on a page of its own
// with its identity, time worked, months, lines, totals and balance, and signs with its own picture.
TEST_F(FormatoCTest, ThePreviewGivesEachContractItsOwnMonthsLinesBalanceAndSignature)
{
    Preparar(false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    TDtmNmReporteProbe::PrepararFormatoB(motor);
    FirmarConColores();
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    empleados.First();
    ASSERT_TRUE(motor.frxReport1.PrepareReport());
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

    const std::vector<TDocumentoPrevio> documentos = Documentos(motor.frxReport1.PreparedPages());
    ASSERT_EQ(documentos.size(), static_cast<std::size_t>(empleados.RecordCount()));
    ASSERT_GE(documentos.size(), 2u);
    std::map<QString, QStringList> meses;
    empleados.First();
    for (const TDocumentoPrevio& documento : documentos) {
        const QString codigo = empleados.FieldByName(QStringLiteral("cod_empl")).AsString();
        const QString contrato = empleados.FieldByName(QStringLiteral("nro_cont")).AsString();
        SCOPED_TRACE(contrato.toStdString());
        EXPECT_EQ(documento.Texto("IdeCodigoValor"), codigo);
        EXPECT_EQ(documento.Texto("IdeTiempoValor"), TiempoLaborado(motor.gDtFecProc));

        // The twelve months are the contract's own summary rows.
        motor.CdsResumen.SetFiltered(false);
        QStringList esperados, impresos;
        for (motor.CdsResumen.First(); !motor.CdsResumen.Eof(); motor.CdsResumen.Next())
            if (motor.CdsResumen.FieldByName(QStringLiteral("NRO_CONT")).AsString() == contrato)
                esperados << motor.CdsResumen.FieldByName(QStringLiteral("NOM_MESE")).AsString() + u' ' +
                                 Importe(motor.CdsResumen.FieldByName(QStringLiteral("VAL_MESE")).AsFloat());
        double total = 0;
        for (int mes = 1; mes <= 12; ++mes) {
            const QString valor = documento.Texto(qPrintable(QStringLiteral("AcuValor%1").arg(mes)));
            impresos << documento.Texto(qPrintable(QStringLiteral("AcuMes%1").arg(mes))) + u' ' + valor;
            total += Numero(valor);
        }
        EXPECT_EQ(impresos, esperados);
        EXPECT_EQ(documento.Texto("AcuTotalValor"), Importe(total));
        meses[contrato] = impresos;

        // The totals add the lines printed, and the balance is the net the lines of the contract give.
        const auto suma = [&](const char* nombre) {
            double s = 0;
            for (const QString& valor : documento.Textos.at(QString::fromLatin1(nombre)))
                s += Numero(valor);
            return s;
        };
        const double ingresos = suma("IngValor"), deducciones = suma("DedValor");
        EXPECT_EQ(documento.Texto("IngTotalValor"), Importe(ingresos));
        EXPECT_EQ(documento.Texto("DedTotalValor"), Importe(deducciones));
        EXPECT_EQ(documento.Texto("SaldoValor"), Importe(ingresos - deducciones));
        EXPECT_EQ(QStringLiteral("$ ") + documento.Texto("SaldoValor"), motor.ObtenerFinalLide().NetoAPag);

        ASSERT_EQ(documento.Firmas.size(), 1u);
        EXPECT_EQ(documento.Firmas.front(), FColoresFirma.at(codigo));
        EXPECT_TRUE(documento.Texto("FirReciboEtiqueta").isEmpty()) << "a digital signature has no lines";
        empleados.Next();
    }
    EXPECT_NE(meses.begin()->second, meses.rbegin()->second);
}

// Each contract's file opens with its identification and shows the parts the run's switches ask for:
// without bases the incomes follow the identity block, without the retirement reason its line is gone.
TEST_F(FormatoCTest, EachContractsFileShowsThePartsItsSwitchesAskFor)
{
    struct TCaso {
        bool Bases, Motivo;
        std::vector<const char*> Presentes, Ausentes;
    };
    const std::vector<TCaso> casos{
        {true,
         true,
         {"LIQUIDACIÓN LABORAL", "ACUMULADOS ULTIMOS 6 MESES", "SALARIO PROMEDIO", "SALARIO POR DIA",
          "ACUMULADO PARA AGUINALDO", "JULIO", "JUNIO", "MOTIVO DE SALIDA :", "INGRESOS", "DEDUCCIONES",
          "SALDO A FAVOR", "Fecha de Elaboración :", "RECIBO CONFORME :", "Cédula :", "Vorlix: NMLIDEFI",
          "Usuario: admin"},
         {}},
        {false,
         false,
         {"TIEMPO LABORADO :", "INGRESOS", "SALDO A FAVOR", "RECIBO CONFORME :"},
         {"ACUMULADOS", "SALARIO PROMEDIO", "JULIO", "MOTIVO DE SALIDA"}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Bases ? "con bases" : "sin bases");
        for (const QString& archivo : Archivos())
            QFile::remove(FCarpeta.filePath(archivo));
        Preparar(true);
        Engine().gBobases = caso.Bases;
        Engine().gBoMotivoRetiro = caso.Motivo;
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

        SClientDataSet& empleados = Catalogue().QryEmpleado;
        ASSERT_EQ(Archivos().size(), empleados.RecordCount());
        for (empleados.First(); !empleados.Eof(); empleados.Next()) {
            const auto campo = [&](const char* nombre) {
                return empleados.FieldByName(QString::fromLatin1(nombre)).AsString();
            };
            const QString ide = Catalogue().QryGnEmpre.FieldByName(QStringLiteral("IDE_ALNU")).AsString();
            const rtl::Variant codigo = empleados.FieldByName(QStringLiteral("cod_empl")).Value();
            const QString archivo = ArchivoPdfEmpleado(
                FCarpeta.path(), QStringLiteral("Liq_Definitiva_C_"),
                IdentificacionEmpleado(codigo, campo("rel_empl"), campo("tip_docu"), ide, false),
                campo("nro_cont"));
            const QString texto = testing_support::PdfText(
                archivo, IdentificacionEmpleado(codigo, campo("rel_empl"), campo("tip_docu"), ide, false));
            SCOPED_TRACE(archivo.toStdString());
            ASSERT_FALSE(texto.isEmpty()) << "the identification opens the file";
            EXPECT_TRUE(texto.contains(
                QStringLiteral("IDENTIFICACIÓN : ") +
                IdentificacionEmpleado(codigo, campo("rel_empl"), campo("tip_docu"), ide, true)));
            EXPECT_TRUE(texto.contains(QStringLiteral("EMPLEADO : ") + rtl::Trim(campo("ape_empl")) + u' ' +
                                       rtl::Trim(campo("nom_empl"))));
            for (const char* presente : caso.Presentes)
                EXPECT_TRUE(texto.contains(QString::fromUtf8(presente))) << presente;
            for (const char* ausente : caso.Ausentes)
                EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente;
        }
        NuevoMotor();
    }
}

// What the layout asks the engine outside a document's block: the names it answers with its defaults
// or not at all, and the functions it knows.
TEST_F(FormatoCTest, TheValueHandlerAnswersTheLayoutsNamesAndLeavesTheOthersToItsDefaults)
{
    Preparar(false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    Catalogue().QryEmpleado.First();
    Privado(QStringLiteral("QrySueldo"))->Close();
    struct TCaso {
        const char* Nombre;
        bool Respondido;
        rtl::Variant Valor;
    };
    const std::vector<TCaso> casos{
        {"SUE_BASI", false, {}},      // no salary record is open
        {"NOMMES1", true, QString()}, // no summary row of the month
        {"VALORM12", true, 0.0},      //
        {"NOMMES13", false, {}},      // no such month
        {"VALORM0", false, {}},       //
        {"Firma2", true, QString()},  // no run has a second signature
        {"gStDateFormat", false, {}}, // declared, never answered
        {"gSmCodEmpr", false, {}},    //
        {"LIT_ERAT", false, {}},      // no record of the contract
        {"RPT_RETI", true, QStringLiteral("S")},
        {"gBoBases", true, true},
        {"gSmPaisEmpr", true, std::int16_t{12}},
        {"gStNomProg", true, QStringLiteral("NMLIDEFI")},
    };
    for (const TCaso& caso : casos) {
        rtl::Variant valor = QStringLiteral("sin tocar");
        EXPECT_EQ(motor.frxReport1GetValue(QString::fromLatin1(caso.Nombre), valor), caso.Respondido)
            << caso.Nombre;
        if (caso.Respondido)
            EXPECT_EQ(valor.ToString(), caso.Valor.ToString()) << caso.Nombre;
        else
            EXPECT_EQ(valor.ToString(), QStringLiteral("sin tocar")) << caso.Nombre;
    }
    rtl::Variant resultado;
    EXPECT_TRUE(motor.frxReport1UserFunction(QStringLiteral("abrircdsresumen"), {}, resultado));
    EXPECT_TRUE(motor.frxReport1UserFunction(QStringLiteral("AbrirOtros"), {}, resultado));
    EXPECT_FALSE(motor.frxReport1UserFunction(QStringLiteral("FloatToStrF"), {}, resultado));
    rtl::Variant sueldo;
    ASSERT_TRUE(motor.frxReport1GetValue(QStringLiteral("SUE_BASI"), sueldo)) << "the salary record is open";
    EXPECT_EQ(sueldo.ToDouble(), Catalogue().QryEmpleado.FieldByName(QStringLiteral("SUE_BASI")).AsFloat());
}

// Two contracts of one employee are two documents, each with its own identity block, lines and balance.
TEST_F(FormatoCTest, EachContractOfOneEmployeeIsADocumentOfItsOwn)
{
    // Company 7 settles two contracts of one employee; the layout is what is under test.
    PrepararCorrida(0, 2, 7, false);
    TDtmNmReporte& motor = Engine();
    motor.gSmPaisEmpr = 12;
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    TDtmNmReporteProbe::PrepararFormatoB(motor);
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    empleados.First();
    ASSERT_TRUE(motor.frxReport1.PrepareReport());
    const std::vector<TDocumentoPrevio> documentos = Documentos(motor.frxReport1.PreparedPages());
    ASSERT_EQ(documentos.size(), static_cast<std::size_t>(empleados.RecordCount()));
    std::map<QString, int> contratos;
    empleados.First();
    for (const TDocumentoPrevio& documento : documentos) {
        const QString codigo = empleados.FieldByName(QStringLiteral("cod_empl")).AsString();
        SCOPED_TRACE(codigo.toStdString());
        ++contratos[codigo];
        EXPECT_EQ(documento.Texto("IdeCodigoValor"), codigo);
        EXPECT_EQ(QStringLiteral("$ ") + documento.Texto("SaldoValor"), motor.ObtenerFinalLide().NetoAPag);
        empleados.Next();
    }
    EXPECT_EQ(contratos[QStringLiteral("1010003980")], 2);
}

} // namespace
