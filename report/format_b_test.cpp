#include "library/MontoEscrito.h"
#include "platform/data/Field.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/NumberFormat.h"
#include "platform/rtl/Text.h"
#include "report/run_fixture.h"
#include "testing/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr int Colombia = 1, Ecuador = 2, Cooperativa = 7, Bolivia = 4, Quelvar = 8;

// A text read across a page's columns loses the blank after a narrow column's currency sign; texts
// are compared without it.
QString SinBlancoDeMoneda(QString texto)
{
    return texto.replace(QStringLiteral("$ "), QStringLiteral("$"));
}

QString Moneda(double valor, int decimales = 2)
{
    return SinBlancoDeMoneda(
        rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, decimales == 2 ? 15 : 12, decimales));
}

QString Cantidad(double valor)
{
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

// One settlement line as the contract's own lines give it.
struct TLinea {
    QString Codigo, Nombre;
    double Cantidad = 0, Valor = 0;
    bool Ingreso = false;
};

// One bases row: the concept and its severance, vacation and indemnity bases of the register.
struct TFilaBase {
    QString Nombre;
    double Cesantias = 0, Vacaciones = 0, Indemnizacion = 0;
    int Signo = 0;
};

// What a contract's document must show besides its record.
struct TContrato {
    QString Identificacion;
    rtl::TDateTime Retiro = 0;
    bool Integral = false;
    std::vector<TLinea> Devengos, Deducciones;
    std::vector<TFilaBase> Bases;
    double BasePrima = 0, DiasPrima = 0;
    double Neto() const
    {
        double neto = 0;
        for (const TLinea& linea : Devengos)
            neto += linea.Ingreso ? linea.Valor : -linea.Valor;
        for (const TLinea& linea : Deducciones)
            neto -= linea.Valor;
        return neto;
    }
};

std::vector<TLinea> Lineas(data::TDataSet& lineas)
{
    std::vector<TLinea> filas;
    for (lineas.First(); !lineas.Eof(); lineas.Next())
        filas.push_back({lineas.FieldByName(QStringLiteral("cod_conc")).AsString(),
                         lineas.FieldByName(QStringLiteral("nom_conc")).AsString(),
                         lineas.FieldByName(QStringLiteral("can_acum")).AsFloat(),
                         lineas.FieldByName(QStringLiteral("val_acum")).AsFloat(),
                         rtl::Trim(lineas.FieldByName(QStringLiteral("TIP_CONC")).AsString()) == u"I"});
    return filas;
}

// A definitive format-B run of a demo company, as the form starts it, with its own PDF folder and local
// data folder, and the signature pictures of the organisation units on the server.
class FormatoBTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        FEnvironment.Set("XDG_DATA_HOME", QFile::encodeName(FLocal.path()));
        const auto firmas =
            OpenText(QStringLiteral("SELECT DISTINCT SEC_FIRM FROM GN_INFSC WHERE SEC_FIRM IS NOT NULL"));
        QDir raiz(Demo().FileRoot());
        raiz.mkpath(QStringLiteral("firmas"));
        QImage firma(40, 20, QImage::Format_RGB32);
        firma.fill(Qt::darkBlue);
        for (; !firmas->Eof(); firmas->Next())
            ASSERT_TRUE(
                firma.save(raiz.filePath(QStringLiteral("firmas/") + firmas->Fields(0).AsString()), "PNG"));
    }

    // The records of the company's contracts, and what each document must show read from the contract's
    // own rows: its lines as the run opens them, its bases and bonus bases from the registers.
    std::map<QString, TRepLiqDefinitiva> Previos(int empresa, std::map<QString, TContrato>& contratos)
    {
        return RegistrosPrevios(1, empresa, {}, [&](TDtmNmReporte& motor, const QString& clave) {
            SClientDataSet& empleados = Catalogue().QryEmpleado;
            TContrato& c = contratos[clave];
            c.Identificacion = motor.ObtenerIdentificacion(true);
            c.Retiro = empleados.FieldByName(QStringLiteral("fec_deja")).AsDateTime();
            c.Integral = rtl::Trim(empleados.FieldByName(QStringLiteral("tip_sala")).AsString()) == u"I";
            motor.AbrirDevengos();
            c.Devengos = Lineas(Catalogue().QryDeven);
            motor.AbrirDeducciones();
            c.Deducciones = Lineas(Catalogue().QryDeduc);
            LeerBases(empresa, empleados, c);
        });
    }

    // The register's bases of each concept of the contract on the process date, and the settlement's
    // bonus bases; rows of a re-settlement are not this run's.
    void LeerBases(int empresa, data::TDataSet& empleados, TContrato& c)
    {
        const rtl::Variant codigo = empleados.FieldByName(QStringLiteral("cod_empl")).Value();
        const rtl::Variant contrato = empleados.FieldByName(QStringLiteral("nro_cont")).Value();
        const rtl::Variant fecha = rtl::Variant::FromDate(Engine().gDtFecProc);
        const auto bases = OpenText(
            QStringLiteral(
                "SELECT c.NOM_CONC, c.TIP_CONC, b.COD_CONC,"
                " SUM(CASE WHEN b.PRO_CESO = 'C' THEN b.VAL_BASE ELSE 0 END),"
                " SUM(CASE WHEN b.PRO_CESO = 'V' THEN b.VAL_BASE ELSE 0 END),"
                " SUM(CASE WHEN b.PRO_CESO = 'I' THEN b.VAL_BASE ELSE 0 END)"
                " FROM NM_BASES b JOIN NM_CONCE c ON c.COD_EMPR = b.COD_EMPR AND c.COD_CONC = b.COD_CONC"
                " WHERE b.COD_EMPR = :E AND b.COD_EMPL = :C AND b.NRO_CONT = :N"
                " AND (b.FEC_LIQU = :F OR b.FEC_BASE = :F2)"
                " AND (b.OBS_ERVA IS NULL OR b.OBS_ERVA NOT LIKE '%RELIQUIDACION DEFINITIVA%')"
                " AND (b.PRO_CESO = 'C' OR (b.PRO_CESO = 'V' AND b.CON_LIQU = (SELECT COD_VACR FROM NM_PARCO"
                " WHERE COD_EMPR = :E2)) OR (b.PRO_CESO = 'I' AND b.CON_LIQU = (SELECT COD_INDE FROM NM_PARCO"
                " WHERE COD_EMPR = :E3)))"
                " GROUP BY c.NOM_CONC, c.TIP_CONC, b.COD_CONC ORDER BY b.COD_CONC"),
            {empresa, codigo, contrato, fecha, fecha, empresa, empresa});
        for (; !bases->Eof(); bases->Next()) {
            const QString tipo = rtl::Trim(bases->Fields(1).AsString());
            c.Bases.push_back({bases->Fields(0).AsString(), bases->Fields(3).AsFloat(),
                               bases->Fields(4).AsFloat(), bases->Fields(5).AsFloat(),
                               tipo == u"I"   ? 1
                               : tipo == u"E" ? -1
                                              : 0});
        }
        const auto prima = OpenText(
            QStringLiteral(
                "SELECT SUM(BAS_LIQU), SUM(DIA_LABO) FROM NM_PRIMA WHERE COD_EMPR = :E AND COD_EMPL = :C"
                " AND NRO_CONT = :N AND TIP_LPRI = 'D' AND FEC_PAGO = :F AND COD_CONC IN"
                " (SELECT COD_PRI1 FROM NM_PARCO WHERE COD_EMPR = :E2 UNION"
                " SELECT COD_PRI2 FROM NM_PARCO WHERE COD_EMPR = :E3)"
                " AND (OBS_ERVA IS NULL OR OBS_ERVA = '')"),
            {empresa, codigo, contrato, fecha, empresa, empresa});
        c.BasePrima = prima->Fields(0).AsFloat();
        c.DiasPrima = prima->Fields(1).AsFloat();
    }

    // The amount in words with the company's currency words.
    QString Letras(int empresa, double monto)
    {
        SClientDataSet trabajo;
        trabajo.SetRemoteServer(&Demo().Connection());
        trabajo.SetProviderName(QStringLiteral("DtsPTemporal"));
        return MontoALetras(static_cast<std::int16_t>(empresa), &trabajo, monto);
    }

    QTemporaryDir FLocal;
    testing_support::ScopedEnvironment FEnvironment;
};

// Each contract's PDF shows its own days, bases with their signed totals, bonus line, payment lines,
// totals, net, amount in words, statement and leaving date, and no other contract's net; the tables and
// wording follow the company's country.
TEST_F(FormatoBTest, EachContractsDocumentShowsItsOwnSettlement)
{
    struct TCaso {
        int Empresa;
        bool Decimales;
        bool Bases, Testigos;
        QStringList Presentes, Ausentes;
    };
    const std::vector<TCaso> casos{
        {Colombia,
         true,
         true,
         true,
         {QStringLiteral("CESANTIAS VACACIONES INDEMNIZACIÓN"), QStringLiteral("Identificación Nro."),
          QStringLiteral("Testigo:"), QStringLiteral("Vorlix: VNmFespo"), QStringLiteral("Usuario: admin")},
         {QStringLiteral("BASES CÓDIGO"), QStringLiteral("Aguinaldos")}},
        {Bolivia,
         false,
         true,
         true,
         {QStringLiteral("INDEMNIZACIÓN POR TIEMPO DE SERVICIOS"), QStringLiteral("VACACIONES DEFINITIVAS"),
          QStringLiteral("DESAHUCIO"), QStringLiteral("Carné de Identidad")},
         {QStringLiteral("Identificación Nro."), QStringLiteral("MCTE"),
          QStringLiteral("Acumulado Base para Primas")}},
        {Ecuador,
         false,
         false,
         false,
         {QStringLiteral("DEDUCCIONES BASES")},
         {QStringLiteral("BASES DE LIQUIDACIÓN"), QStringLiteral("Testigo:")}},
        {Quelvar, true, true, true, {QStringLiteral("Identificación Nro.")}, {}},
    };
    int integrales = 0, conBases = 0;
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Empresa);
        std::map<QString, TContrato> contratos;
        const std::map<QString, TRepLiqDefinitiva> registros = Previos(caso.Empresa, contratos);
        ASSERT_FALSE(registros.empty());
        for (const QString& archivo : Archivos())
            QFile::remove(FCarpeta.filePath(archivo));
        PrepararCorrida(0, 1, caso.Empresa, true);
        Engine().gBoMostrarDecBase = caso.Decimales;
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

        // Each memo's text reads whole in the plain text, each table row in the text across the columns.
        const std::map<QString, QString> textos = DocumentosPdf(QStringLiteral("Liq_Definitiva_B_"));
        const std::map<QString, QString> documentos =
            DocumentosPdf(QStringLiteral("Liq_Definitiva_B_"), true);
        ASSERT_EQ(documentos.size(), registros.size());
        for (const auto& [archivo, enColumnas] : documentos) {
            const QString texto = SinBlancoDeMoneda(enColumnas);
            const QString& memos = textos.at(archivo);
            SCOPED_TRACE(archivo.toStdString());
            const QString clave =
                ClaveRegistro(archivo.section(u'_', 0, 0).toDouble(), archivo.section(u'_', 1, 1));
            ASSERT_EQ(registros.count(clave), 1u);
            const TRepLiqDefinitiva& registro = registros.at(clave);
            const TContrato& contrato = contratos.at(clave);
            for (const QString& presente : caso.Presentes)
                EXPECT_TRUE(memos.contains(presente) || texto.contains(presente)) << presente.toStdString();
            for (const QString& ausente : caso.Ausentes)
                EXPECT_FALSE(memos.contains(ausente)) << ausente.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Identificación ") + contrato.Identificacion));

            const TVDiasTRab& dias = registro.DiasTrabajados;
            EXPECT_TRUE(texto.contains(QStringLiteral("Días laborados %1").arg(dias.EnEmpresa)));
            EXPECT_TRUE(texto.contains(QStringLiteral("Dias No Laborados ") +
                                       rtl::FormatFloat(QStringLiteral("0"), dias.NoTrabaja)));
            EXPECT_TRUE(texto.contains(QStringLiteral("Total Días Laborados ") +
                                       rtl::FormatFloat(QStringLiteral("0"), dias.Trabajado)));

            // The bases table of the salary type, its rows and their signed sums.
            const int decimales = caso.Decimales ? 2 : 0;
            const auto base = [&](double valor) { return Moneda(valor, decimales); };
            double cesantias = 0, vacaciones = 0, indemnizacion = 0;
            for (const TFilaBase& fila : contrato.Bases) {
                QString linea = fila.Nombre.trimmed() + u' ';
                if (!contrato.Integral)
                    linea += base(fila.Cesantias) + u' ';
                linea += base(fila.Vacaciones) + u' ' + base(fila.Indemnizacion);
                if (caso.Bases) {
                    EXPECT_TRUE(texto.contains(linea)) << linea.toStdString();
                }
                cesantias += fila.Signo * fila.Cesantias;
                vacaciones += fila.Signo * fila.Vacaciones;
                indemnizacion += fila.Signo * fila.Indemnizacion;
            }
            QString total = QStringLiteral("Salario Base De Liquidación ");
            if (!contrato.Integral)
                total += base(cesantias) + u' ';
            total += base(vacaciones) + u' ' + base(indemnizacion);
            EXPECT_EQ(texto.contains(total), caso.Bases && !contrato.Bases.empty()) << total.toStdString();
            if (caso.Bases && !contrato.Bases.empty()) {
                ++conBases;
                EXPECT_EQ(texto.contains(QStringLiteral("CONCEPTO VACACIONES INDEMNIZACIÓN")),
                          contrato.Integral);
            }
            const QString prima = (caso.Empresa == Bolivia ? QStringLiteral("Acumulado Base para Aguinaldos ")
                                                           : QStringLiteral("Acumulado Base para Primas ")) +
                                  Moneda(contrato.BasePrima) +
                                  (caso.Empresa == Bolivia ? QStringLiteral(" Días Base Aguinaldos ")
                                                           : QStringLiteral(" Días Base Prima ")) +
                                  Cantidad(contrato.DiasPrima);
            EXPECT_EQ(texto.contains(prima), caso.Bases && !contrato.Integral) << prima.toStdString();
            integrales += contrato.Integral ? 1 : 0;

            // Every line with its period, quantity and value under its column.
            double devengado = 0, deducido = 0;
            // A long name goes on below its row: the row starts with its first word.
            const auto linea = [&](const TLinea& l) {
                return QRegularExpression(
                    QRegularExpression::escape(l.Codigo + u' ' + l.Nombre.trimmed().section(u' ', 0, 0)) +
                    QStringLiteral("[^$]*? \\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d{4} ") +
                    QRegularExpression::escape(Cantidad(l.Cantidad) + u' ' + Moneda(l.Valor)));
            };
            for (const TLinea& l : contrato.Devengos) {
                EXPECT_TRUE(texto.contains(linea(l))) << l.Nombre.toStdString();
                devengado += l.Ingreso ? l.Valor : -l.Valor;
            }
            for (const TLinea& l : contrato.Deducciones) {
                EXPECT_TRUE(texto.contains(linea(l))) << l.Nombre.toStdString();
                deducido += l.Valor;
            }
            EXPECT_TRUE(
                texto.contains(QStringLiteral("TOTALES ") + Moneda(devengado) + u' ' + Moneda(deducido)));
            EXPECT_TRUE(texto.contains(QStringLiteral("NETO A PAGAR ") +
                                       SinBlancoDeMoneda(registro.Finallide.NetoAPag)));
            EXPECT_EQ(Moneda(contrato.Neto()), SinBlancoDeMoneda(registro.Finallide.NetoAPag));
            EXPECT_TRUE(memos.contains(QStringLiteral("Son : ") +
                                       Letras(caso.Empresa, contrato.Neto()).simplified()));
            EXPECT_TRUE(
                memos.contains(QStringLiteral("CONSTANCIA.- Se hace constar expresamente lo siguiente: ") +
                               registro.Finallide.Literatu.simplified()));
            EXPECT_TRUE(texto.contains(QStringLiteral("DÍA MES AÑO ") +
                                       rtl::FormatDateTime(QStringLiteral("dd mmm yyyy"), contrato.Retiro)));
            for (const auto& [otra, otro] : registros)
                if (otra != clave && otro.Finallide.NetoAPag != registro.Finallide.NetoAPag) {
                    EXPECT_FALSE(texto.contains(QStringLiteral("NETO A PAGAR ") +
                                                SinBlancoDeMoneda(otro.Finallide.NetoAPag)))
                        << otra.toStdString();
                }
        }
        NuevoMotor();
    }
    EXPECT_GT(conBases, 0);
    EXPECT_GT(integrales, 0) << "the demo world's integral salary";
}

} // namespace
