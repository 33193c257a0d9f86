/*
 * Runs the definitive settlement report of format B for companies of the demo world and compares
 * the printed text with figures worked out from the database rows. The expected side is gathered
 * first, by a preliminary pass that fills one TContrato and one record per contract under the same
 * key. The run then starts from PrepararCorrida, and its output is read back either from PDF files
 * or from the prepared pages of the preview. Other tests skip the full run: they open the queries
 * step by step, change a row or an engine switch, and ask for single report values or prepare the
 * report directly. Rows a test adds must be in the database before the expected figures are read.
 */
#include "db/DemoData.h"
#include "library/MontoEscrito.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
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

// Company codes, not country codes: the test of the amount in words sets the country separately
// through gSmPaisEmpr. Company 1 is also the one the inserted rows belong to.
constexpr int Colombia = 1, Ecuador = 2, Cooperativa = 7, Bolivia = 4, Quelvar = 8;

// A text read across a page's columns loses the blank after a narrow column's currency sign; texts
// are compared without it.
QString SinBlancoDeMoneda(QString texto)
{
    // Turns "$ 500" into "$500". It has to be applied to both sides of a comparison, which is why
    // Moneda ends with it and the text read from a page goes through it too.
    return texto.replace(QStringLiteral("$ "), QStringLiteral("$"));
}

QString Moneda(double valor, int decimales = 2)
{
    // The precision is the count of significant digits: 15 when two decimals are asked for, 12 for
    // any other number of decimals. The result has already lost the blank after the sign, so it
    // matches only text treated in the same way.
    return SinBlancoDeMoneda(
        rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, decimales == 2 ? 15 : 12, decimales));
}

QString Cantidad(double valor)
{
    // The pattern keeps at least one whole digit and exactly two decimals, so a quantity of zero
    // still prints digits instead of an empty text.
    return rtl::FormatFloat(QStringLiteral("#,##0.00"), valor);
}

rtl::Variant SinParametros(const QString&)
{
    // Answers the parameter lookup of Execute for statements that carry no named parameters;
    // whatever name is asked for gets Null.
    return rtl::Variant::Null();
}

// One settlement line as the contract's own lines give it.
struct TLinea {
    QString Codigo, Nombre;
    double Cantidad = 0, Valor = 0;
    // True when the concept's type is "I". It decides the sign of a line among the earnings; for
    // lines in Deducciones it is not consulted, since those are subtracted whatever their type.
    bool Ingreso = false;
};

// One bases row: the concept and its severance, vacation and indemnity bases of the register.
struct TFilaBase {
    QString Nombre;
    double Cesantias = 0, Vacaciones = 0, Indemnizacion = 0;
    // Factor of the row in the signed totals: 1 adds it, -1 takes it away, 0 leaves it out of the
    // sum although the row itself is still expected in the table.
    int Signo = 0;
};

// What a contract's document must show besides its record.
struct TContrato {
    QString Identificacion;
    rtl::TDateTime Retiro = 0;
    // An integral salary changes the expected layout: the bases table loses its severance column
    // and the bonus line is not printed.
    bool Integral = false;
    std::vector<TLinea> Devengos, Deducciones;
    std::vector<TFilaBase> Bases;
    double BasePrima = 0, DiasPrima = 0;
    double Neto() const
    {
        // Earnings that are not income reduce the net, as deductions do. With earnings of 1000
        // (income) and 200 (not income) and a deduction of 100, the net is 1000 - 200 - 100 = 700.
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
    // Starts from First so the position the opening left does not matter, and leaves the dataset
    // at its end. The braces fill TLinea by position, so the order of the fields here must follow
    // the order of its members.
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
        // Points the local data folder at a temporary one, so a run does not read or write the
        // data folder of the user who starts the tests.
        FEnvironment.Set("XDG_DATA_HOME", QFile::encodeName(FLocal.path()));
        const auto firmas =
            OpenText(QStringLiteral("SELECT DISTINCT SEC_FIRM FROM GN_INFSC WHERE SEC_FIRM IS NOT NULL"));
        // The pictures go under the server's file root, in the folder "firmas". mkpath also
        // succeeds when the folder is already there.
        QDir raiz(Demo().FileRoot());
        raiz.mkpath(QStringLiteral("firmas"));
        QImage firma(40, 20, QImage::Format_RGB32);
        firma.fill(Qt::darkBlue);
        // Writes the same small picture under each distinct name found in SEC_FIRM. The format is
        // given explicitly, so it does not depend on the extension in the stored name. A failed
        // save is fatal and keeps the test body from running.
        for (; !firmas->Eof(); firmas->Next())
            ASSERT_TRUE(
                firma.save(raiz.filePath(QStringLiteral("firmas/") + firmas->Fields(0).AsString()), "PNG"));
    }

    // The records of the company's contracts, and what each document must show read from the contract's
    // own rows: its lines as the run opens them, its bases and bonus bases from the registers.
    std::map<QString, TRepLiqDefinitiva> Previos(int empresa, std::map<QString, TContrato>& contratos)
    {
        // The callback reads the current row of QryEmpleado, so it relies on the engine standing
        // on the contract that the key names. Earnings and deductions have to be opened before
        // their queries are copied, because the lines belong to that contract alone.
        return RegistrosPrevios(1, empresa, {}, [&](TDtmNmReporte& motor, const QString& clave) {
            SClientDataSet& empleados = Catalogue().QryEmpleado;
            // Creates the entry under the key the record has, which lets the tests look up both
            // maps with one key. The reference stays valid while further contracts are added, as a
            // std::map does not move its elements.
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
        // Employee, contract and process date are taken from the engine's present state, so this
        // must run while that contract's row is current.
        const rtl::Variant codigo = empleados.FieldByName(QStringLiteral("cod_empl")).Value();
        const rtl::Variant contrato = empleados.FieldByName(QStringLiteral("nro_cont")).Value();
        const rtl::Variant fecha = rtl::Variant::FromDate(Engine().gDtFecProc);
        // The conditional sums turn the rows of the three processes into three columns per
        // concept. Vacation and indemnity rows count only under the company's own concept from
        // NM_PARCO, severance rows under any. The test for NULL in OBS_ERVA is needed because NOT
        // LIKE on a NULL is not true and would drop the row. The values are listed in the order in
        // which the names appear: E, C, N, F, F2, E2, E3.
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
            // Type "I" gives 1, "E" gives -1 and any other type 0. Fields 3 to 5 are the
            // severance, vacation and indemnity sums; field 2 is there for grouping and ordering.
            c.Bases.push_back({bases->Fields(0).AsString(), bases->Fields(3).AsFloat(),
                               bases->Fields(4).AsFloat(), bases->Fields(5).AsFloat(),
                               tipo == u"I"   ? 1
                               : tipo == u"E" ? -1
                                              : 0});
        }
        // A sum without GROUP BY returns one row even when nothing matches, so the fields are read
        // without checking for the end. The two bonus concepts come from NM_PARCO, and only rows
        // of type "D" with an empty remark count, which keeps re-settlement rows out.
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
        // A scratch dataset that lives for this one call. It needs both the connection and the
        // provider name before MontoALetras can use it to query.
        SClientDataSet trabajo;
        trabajo.SetRemoteServer(&Demo().Connection());
        trabajo.SetProviderName(QStringLiteral("DtsPTemporal"));
        return MontoALetras(static_cast<std::int16_t>(empresa), &trabajo, monto);
    }

    // Rows the test writes for one contract of company 1 beside the demo world's, taken out again when
    // the test ends.
    void Insertar(const QString& tabla, const std::vector<const char16_t*>& columnas,
                  const std::vector<std::vector<rtl::Variant>>& filas)
    {
        engine_testing::InsertarFilasContrato(Db(), tabla, ContratoEmpleado, Contrato, columnas, filas);
        FInsertadas.push_back(tabla);
    }
    void TearDown() override
    {
        for (const QString& tabla : FInsertadas)
            Db().Execute(
                QStringLiteral("DELETE FROM %1 WHERE COD_EMPR = 1 AND COD_EMPL = %2 AND NRO_CONT = '%3' "
                               "AND OBS_ERVA = 'PRUEBA FORMATO B'")
                    .arg(tabla)
                    .arg(ContratoEmpleado, 0, 'f', 0)
                    .arg(Contrato),
                SinParametros);
        // Runs only for a test that added concept 90, and after the bases rows that refer to it
        // have been handled. The base class is torn down last because Db() takes its path from
        // Demo().
        if (FConceptoPrueba)
            Db().Execute(QStringLiteral("DELETE FROM NM_CONCE WHERE COD_EMPR = 1 AND COD_CONC = 90"),
                         SinParametros);
        RunTest::TearDown();
    }
    data::TSqliteDatabase& Db()
    {
        // Opens a second handle on the demo database file at first use, so a test that writes no
        // rows never opens one.
        if (!FDb)
            FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
        return *FDb;
    }

    // A contract due of company 1 with bonus and bases rows.
    static constexpr double ContratoEmpleado = 1010000420;
    // The contract number is text with leading zeros; written as a number it would no longer match
    // NRO_CONT.
    inline static const QString Contrato = QStringLiteral("000003");

    // Declared before FEnvironment on purpose of lifetime: members are destroyed in reverse order,
    // so the folder still exists while the variable that points into it is in force.
    QTemporaryDir FLocal;
    testing_support::ScopedEnvironment FEnvironment;
    std::unique_ptr<data::TSqliteDatabase> FDb;
    std::vector<QString> FInsertadas;
    // Set right after concept 90 is inserted; it tells TearDown that there is a concept to delete.
    bool FConceptoPrueba = false;
};

// Each contract's PDF shows its own days, bases with their signed totals, bonus line, payment lines,
// totals, net, amount in words, statement and leaving date, and no other contract's net; the tables and
// wording follow the company's country.
TEST_F(FormatoBTest, EachContractsDocumentShowsItsOwnSettlement)
{
    struct TCaso {
        int Empresa;
        // Feeds gBoMostrarDecBase and also picks the decimals expected in the bases table: two
        // when true, none when false. Other amounts are expected with two decimals in either case.
        bool Decimales;
        bool Bases, Testigos;
        // A text in Presentes may turn up in either reading of the PDF; one in Ausentes is looked
        // for in the plain reading.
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
        // The customer's documents name the company as its second level and print the run's signature
        // path.
        {Quelvar,
         true,
         true,
         true,
         {QStringLiteral("TM CLINICA SANTA MARIA DE LOS ANGELES S.A."),
          QStringLiteral("Identificación Nro.")},
         {}},
    };
    // A deduction base and a base of a concept of another kind beside the contract's own: the sums take
    // the first away and leave the second out.
    Db().Execute(QStringLiteral("INSERT INTO NM_CONCE (COD_EMPR, COD_CONC, NOM_CONC, TIP_CONC) "
                                "VALUES (1, 90, 'BASE DE OTRA CLASE', 'P')"),
                 SinParametros);
    FConceptoPrueba = true;
    // Used for FEC_LIQU and FEC_BASE of the added rows, so they meet the date condition with which
    // LeerBases selects.
    const rtl::Variant proceso = rtl::Variant::FromDate(engine_testing::FechaDe(db::DemoProcessDate()));
    // Both rows are printed in the table but act differently on its totals. The 30 belongs to a
    // deduction concept and enters as -30. The 999 belongs to concept 90, whose type "P" gives
    // sign 0, so it adds 0 to the severance total; had it been counted, the expected total line
    // would not be found.
    Insertar(QStringLiteral("NM_BASES"),
             {u"PRO_CESO", u"CON_LIQU", u"COD_CONC", u"FEC_LIQU", u"FEC_BASE", u"VAL_BASE", u"OBS_ERVA"},
             {{QStringLiteral("V"), 15, 50, proceso, proceso, 30.0, QStringLiteral("PRUEBA FORMATO B")},
              {QStringLiteral("C"), 10, 90, proceso, proceso, 999.0, QStringLiteral("PRUEBA FORMATO B")}});
    // Counters over all companies. They are checked after the loops, so the test cannot pass
    // merely because no contract with the condition in question came by.
    int integrales = 0, conBases = 0, otrasClases = 0;
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Empresa);
        std::map<QString, TContrato> contratos;
        // Has to come before PrepararCorrida, since collecting the records works the engine
        // through the company's contracts.
        const std::map<QString, TRepLiqDefinitiva> registros = Previos(caso.Empresa, contratos);
        ASSERT_FALSE(registros.empty());
        // Empties the folder of files left by earlier steps or by the previous company. The number
        // of PDFs is compared with the number of records below, so a leftover file would spoil the
        // count.
        for (const QString& archivo : Archivos())
            QFile::remove(FCarpeta.filePath(archivo));
        PrepararCorrida(0, 1, caso.Empresa, true);
        // The company's customer switch, as the form reads it and the run request passes it on.
        Engine().gStQuelvar = Catalogue().VerSelvanorteFlags(QStringLiteral("V0000404")).ToString();
        // The switches are set between PrepararCorrida and GeneraReporte: later they would no
        // longer affect the run.
        Engine().gBoMostrarDecBase = caso.Decimales;
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

        // Each memo's text reads whole in the plain text, each table row in the text across the columns.
        const std::map<QString, QString> textos = DocumentosPdf(QStringLiteral("Liq_Definitiva_B_"));
        const std::map<QString, QString> documentos =
            DocumentosPdf(QStringLiteral("Liq_Definitiva_B_"), true);
        // One PDF for each record, no more and no fewer. Together with the key check inside the
        // loop this ties each file to a contract of its own.
        ASSERT_EQ(documentos.size(), registros.size());
        for (const auto& [archivo, enColumnas] : documentos) {
            // Only the reading across columns is stripped of the blank after the sign. Amounts are
            // therefore looked for in texto, while memos serves for running text.
            const QString texto = SinBlancoDeMoneda(enColumnas);
            const QString& memos = textos.at(archivo);
            SCOPED_TRACE(archivo.toStdString());
            // The key of the map begins with employee code and contract number joined by
            // underscores: "1010000420_000003" is split into 1010000420 and "000003", from which
            // ClaveRegistro builds the key of both maps.
            const QString clave =
                ClaveRegistro(archivo.section(u'_', 0, 0).toDouble(), archivo.section(u'_', 1, 1));
            // Fatal, because at() on the next lines would throw for an unknown key.
            ASSERT_EQ(registros.count(clave), 1u);
            const TRepLiqDefinitiva& registro = registros.at(clave);
            const TContrato& contrato = contratos.at(clave);
            for (const QString& presente : caso.Presentes)
                EXPECT_TRUE(memos.contains(presente) || texto.contains(presente)) << presente.toStdString();
            for (const QString& ausente : caso.Ausentes)
                EXPECT_FALSE(memos.contains(ausente)) << ausente.toStdString();
            EXPECT_TRUE(texto.contains(QStringLiteral("Identificación ") + contrato.Identificacion));
            // Compares two booleans, so it checks both directions: the path must be printed for
            // Quelvar and must be missing for the other companies.
            EXPECT_EQ(memos.contains(FCarpeta.filePath(QStringLiteral("firma.png"))),
                      caso.Empresa == Quelvar);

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
                // Builds the row as it reads from left to right: name, severance, vacation,
                // indemnity, with single blanks between. For an integral salary the severance
                // amount is skipped, as that table has no such column.
                QString linea = fila.Nombre.trimmed() + u' ';
                if (!contrato.Integral)
                    linea += base(fila.Cesantias) + u' ';
                linea += base(fila.Vacaciones) + u' ' + base(fila.Indemnizacion);
                if (caso.Bases) {
                    EXPECT_TRUE(texto.contains(linea)) << linea.toStdString();
                }
                // Counted for all companies, also for those that print no table. The row of
                // concept 90 should be the only one of this kind.
                otrasClases += fila.Signo == 0 ? 1 : 0;
                // Bases of 100 with sign 1, 30 with sign -1 and 999 with sign 0 add up to 100 - 30
                // + 0 = 70.
                cesantias += fila.Signo * fila.Cesantias;
                vacaciones += fila.Signo * fila.Vacaciones;
                indemnizacion += fila.Signo * fila.Indemnizacion;
            }
            QString total = QStringLiteral("Salario Base De Liquidación ");
            if (!contrato.Integral)
                total += base(cesantias) + u' ';
            total += base(vacaciones) + u' ' + base(indemnizacion);
            // The total line must appear exactly when the company prints the table and the
            // contract has bases; in the remaining cases finding it is a failure.
            EXPECT_EQ(texto.contains(total), caso.Bases && !contrato.Bases.empty()) << total.toStdString();
            if (caso.Bases && !contrato.Bases.empty()) {
                ++conBases;
                // The header with only two amount columns is the mark of the integral table; it
                // must not appear for an ordinary salary.
                EXPECT_EQ(texto.contains(QStringLiteral("CONCEPTO VACACIONES INDEMNIZACIÓN")),
                          contrato.Integral);
            }
            // The bonus base goes through Moneda with its default of two decimals, even for
            // companies whose bases table prints none. Only the wording changes for Bolivia.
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
                // Matches code and first word of the name, then two dates, quantity and value. The
                // gap before the dates may hold anything but a currency sign, so a match cannot
                // run past an amount into another row. For code 10 and "SUELDO BASICO" it starts
                // at "10 SUELDO". The literal parts are escaped because "$" and "." have a meaning
                // of their own in a pattern.
                return QRegularExpression(
                    QRegularExpression::escape(l.Codigo + u' ' + l.Nombre.trimmed().section(u' ', 0, 0)) +
                    QStringLiteral("[^$]*? \\d\\d-\\d\\d-\\d{4} \\d\\d-\\d\\d-\\d{4} ") +
                    QRegularExpression::escape(Cantidad(l.Cantidad) + u' ' + Moneda(l.Valor)));
            };
            for (const TLinea& l : contrato.Devengos) {
                EXPECT_TRUE(texto.contains(linea(l))) << l.Nombre.toStdString();
                // The same sign rule as in TContrato::Neto, but kept apart from the deductions
                // because the document prints both totals side by side.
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
            // Ties the record to the rows: the net computed from the contract's lines must give
            // the very text stored in the record, not just a text that happens to be printed.
            EXPECT_EQ(Moneda(contrato.Neto()), SinBlancoDeMoneda(registro.Finallide.NetoAPag));
            // simplified() reduces each run of blanks to one, since the words are compared with
            // text read back from the PDF. The preview test compares the same memo with its blanks
            // intact.
            EXPECT_TRUE(memos.contains(QStringLiteral("Son : ") +
                                       Letras(caso.Empresa, contrato.Neto()).simplified()));
            EXPECT_TRUE(
                memos.contains(QStringLiteral("CONSTANCIA.- Se hace constar expresamente lo siguiente: ") +
                               registro.Finallide.Literatu.simplified()));
            // Day, month and year stand in three boxes under their headings; read across, they
            // form one text such as the "dd mmm yyyy" format gives.
            EXPECT_TRUE(texto.contains(QStringLiteral("DÍA MES AÑO ") +
                                       rtl::FormatDateTime(QStringLiteral("dd mmm yyyy"), contrato.Retiro)));
            // Contracts with an equal net are skipped: finding that amount would be right for this
            // document and would prove nothing about a mix-up.
            for (const auto& [otra, otro] : registros)
                if (otra != clave && otro.Finallide.NetoAPag != registro.Finallide.NetoAPag) {
                    EXPECT_FALSE(texto.contains(QStringLiteral("NETO A PAGAR ") +
                                                SinBlancoDeMoneda(otro.Finallide.NetoAPag)))
                        << otra.toStdString();
                }
        }
        // Called after each company, once the engine has been given that company's switches, so
        // the next one begins anew.
        NuevoMotor();
    }
    EXPECT_GT(conBases, 0);
    EXPECT_GT(integrales, 0) << "the demo world's integral salary";
    // One row in all: the added one of concept 90. A higher number would mean that the demo world
    // has bases of such a concept itself.
    EXPECT_EQ(otrasClases, 1);
}

// The documents of a preview, each starting at its page 1.
std::vector<engine_testing::TDocumentoPrevio> DocumentosPrevios(const reporting::TPreparedReport& preparado)
{
    // A new document starts where the page number object reads exactly "Página : 1". Equality
    // matters here, as a search for the beginning of the text would also accept page 10.
    return engine_testing::PartirDocumentos(
        preparado,
        [](const reporting::TPageObject& objeto) {
            return objeto.Name == QStringLiteral("Pagina") && objeto.Text == QStringLiteral("Página : 1");
        },
        QStringLiteral("FirmaTrabajador"));
}

// The two contracts due of one person make two documents in one preview, each with its own header, net,
// amount in words and receipt, the second's words never the first's.
TEST_F(FormatoBTest, ThePreviewOfAPersonsTwoContractsGivesEachItsOwnDocument)
{
    // Looks the person up by the data instead of a fixed code. The grouping keeps people with
    // exactly two contracts leaving on the process date, and the check below demands that there is
    // just one such person.
    const auto dos =
        OpenText(QStringLiteral("SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 7 AND FEC_DEJA = :F"
                                " GROUP BY COD_EMPL HAVING COUNT(*) = 2"),
                 {rtl::Variant::FromDate(engine_testing::FechaDe(db::DemoProcessDate()))});
    ASSERT_EQ(dos->RecordCount(), 1) << "the demo world's person with two contracts due";
    const double persona = dos->Fields(0).AsFloat();
    std::map<QString, TContrato> contratos;
    std::map<QString, TRepLiqDefinitiva> registros = Previos(Cooperativa, contratos);
    PrepararCorrida(0, 1, Cooperativa, false);
    // Narrows the run to this person and orders it by contract, which the loop below depends on.
    // The code is written with format 'f' and no decimals because the default would shorten a
    // number such as 1010000420 to 1.01e+09.
    ReopenEmployees(Cooperativa, QStringLiteral(" AND a.cod_empl = ") + QString::number(persona, 'f', 0) +
                                     QStringLiteral(" ORDER BY b.nro_cont"));
    ASSERT_EQ(Catalogue().QryEmpleado.RecordCount(), 2);
    Engine().GeneraReporte();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();

    const auto documentos = DocumentosPrevios(Engine().frxReport2.PreparedPages());
    ASSERT_EQ(documentos.size(), 2u);
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    // The run has moved through the employees, so the cursor goes back to the first contract. From
    // here the loop steps documents and rows together, the first document belonging to the first
    // row.
    empleados.First();
    QStringList netos;
    for (const auto& documento : documentos) {
        const QString clave =
            ClaveRegistro(persona, empleados.FieldByName(QStringLiteral("nro_cont")).AsString());
        SCOPED_TRACE(clave.toStdString());
        ASSERT_EQ(registros.count(clave), 1u);
        const TContrato& contrato = contratos.at(clave);
        // The whole list is compared, so the object must occur exactly once in the document; a
        // second header carried over from the other contract would fail here.
        EXPECT_EQ(documento.Textos.at(QStringLiteral("EmpIdentificacionValor")),
                  QStringList{contrato.Identificacion});
        EXPECT_EQ(documento.Textos.at(QStringLiteral("ReciboIdentificacion")),
                  QStringList{contrato.Identificacion});
        EXPECT_EQ(documento.Textos.at(QStringLiteral("NetoValor")),
                  QStringList{registros.at(clave).Finallide.NetoAPag});
        // The three blanks after the colon are part of the memo's text, which is taken from the
        // page object as it stands.
        EXPECT_EQ(documento.Textos.at(QStringLiteral("NetoLetras")),
                  QStringList{QStringLiteral("Son :   ") + Letras(Cooperativa, contrato.Neto())});
        netos << registros.at(clave).Finallide.NetoAPag;
        empleados.Next();
    }
    // If both nets were equal, the checks above could not tell one contract's document from the
    // other's.
    EXPECT_NE(netos.first(), netos.last()) << "the two contracts settle different amounts";
}

// A leaving date on a Friday or a Saturday is printed as the following Sunday when the company pays
// Sundays on benefits; any other day, or without that payment, as it is.
TEST_F(FormatoBTest, AWeekendLeavingDateMovesToTheSundayWhenSundaysArePaid)
{
    PrepararCorrida(0, 1, Colombia, false);
    // Opens the datasets that the loop edits; no report is prepared in this test.
    Engine().PrepararQuerys();
    Engine().PrepararEmpresa();
    struct TCaso {
        QDate Retiro;
        const char16_t* PagaDomingo;
        QDate Impreso;
    };
    // 27 June 2025 is a Friday and moves two days to Sunday the 29th, the 28th moves one. Thursday
    // and Sunday show that the other side of each limit stays put, and the last row that "N"
    // switches the shift off even for a Friday.
    const std::vector<TCaso> casos{
        {QDate(2025, 6, 27), u"S", QDate(2025, 6, 29)}, // Friday
        {QDate(2025, 6, 28), u"S", QDate(2025, 6, 29)}, // Saturday
        {QDate(2025, 6, 26), u"S", QDate(2025, 6, 26)}, // Thursday
        {QDate(2025, 6, 29), u"S", QDate(2025, 6, 29)}, // Sunday
        {QDate(2025, 6, 27), u"N", QDate(2025, 6, 27)},
    };
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    SClientDataSet& padef = Catalogue().QryNmPadef;
    ASSERT_FALSE(padef.IsEmpty());
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Retiro.toString(Qt::ISODate).toStdString() + " " +
                     QString::fromUtf16(caso.PagaDomingo).toStdString());
        // Leaving date and payment switch are changed in the very datasets the engine holds, so
        // the value asked for below is worked out from the changed rows.
        empleados.Edit();
        empleados.FieldByName(QStringLiteral("fec_deja")).SetAsDateTime(engine_testing::FechaDe(caso.Retiro));
        empleados.Post();
        padef.Edit();
        padef.FieldByName(QStringLiteral("PAG_DOMP")).SetAsString(QString::fromUtf16(caso.PagaDomingo));
        padef.Post();
        rtl::Variant fecha;
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("gDtFecDeja"), fecha));
        EXPECT_EQ(fecha.ToDateTime(), engine_testing::FechaDe(caso.Impreso));
    }
}

// The net in words of a country-11 company carries no "MCTE"; another country's keeps its closing tag.
TEST_F(FormatoBTest, TheBoliviaAmountInWordsHasNoMcte)
{
    for (const int pais : {1, 11}) {
        SCOPED_TRACE(pais);
        // Both rounds run on the same Colombian company, so the country code is the only
        // difference between them.
        PrepararCorrida(0, 1, Colombia, false);
        Engine().PrepararQuerys();
        Engine().PrepararEmpresa();
        Engine().PrepararDefinitiva();
        // Overrides the country after PrepararEmpresa has set up the company and before
        // PrepararEmpleadoFormatoB prepares the contract's values.
        Engine().gSmPaisEmpr = static_cast<std::int16_t>(pais);
        Catalogue().QryEmpleado.First();
        Engine().PrepararEmpleadoFormatoB();
        rtl::Variant monto, devengado, deducido;
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("Monto"), monto));
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("DEVEN"), devengado));
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("DEDUC"), deducido));
        // The expected words are built from the same earnings and deductions the report shows, and
        // with the currency words of company 1.
        QString esperado = Letras(Colombia, devengado.ToDouble() - deducido.ToDouble());
        // Makes sure there is a tag to take away; without it the country-11 round would pass with
        // nothing removed.
        ASSERT_TRUE(esperado.contains(QStringLiteral("MCTE")));
        // Only the four letters go; the blanks around them stay, and the comparison is exact, so
        // the report must leave them as well.
        if (pais == 11)
            esperado.remove(QStringLiteral("MCTE"));
        EXPECT_EQ(monto.ToString(), esperado);
        NuevoMotor();
    }
}

// Without a record for the contract the days, the letter, the bank lines and the days of the bases print
// empty.
TEST_F(FormatoBTest, AContractWithoutARecordPrintsItsRecordsValuesEmpty)
{
    PrepararCorrida(0, 1, Colombia, false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    // Replaces the records with an empty set once PrepararDefinitiva is done, so no contract finds
    // its own. The report is then prepared directly, without GeneraReporte.
    motor.gDcRegLiqDefinitiva = std::make_unique<TRegistrosLiqDefinitiva>();
    // Both switches go on so that the bank lines take part in the check.
    motor.gBoConsignacion = motor.gBoBanco = true;
    Catalogue().QryEmpleado.First();
    ASSERT_TRUE(motor.frxReport2.PrepareReport());
    const auto documentos = DocumentosPrevios(motor.frxReport2.PreparedPages());
    ASSERT_FALSE(documentos.empty());
    for (const auto& documento : documentos)
        for (const char* nombre :
             {"EmpDiasLaboradosValor", "EmpDiasNoLaboradosValor", "EmpDiasTotalValor", "ConstanciaTexto",
              "BasODiasCesantias", "BasODiasVacaciones", "BasODiasIndemnizacion", "LugarAfc"}) {
            // The object must exist in each document: a missing one would otherwise look the same
            // as an empty one.
            const auto objeto = documento.Textos.find(QLatin1String(nombre));
            ASSERT_NE(objeto, documento.Textos.end()) << nombre;
            // Formatting tags are removed from a copy before the comparison, so a memo holding
            // nothing but "<b></b>" counts as empty.
            for (const QString& texto : objeto->second)
                EXPECT_EQ(QString(texto).remove(QRegularExpression(QStringLiteral("<[^>]*>"))).trimmed(),
                          QString())
                    << nombre;
        }
}

// A deduction that starts before the employee's hiring date is shown from the hiring date; one that
// starts later from its own start.
TEST_F(FormatoBTest, ADeductionIsShownFromTheHiringDateAtTheEarliest)
{
    PrepararCorrida(0, 1, Colombia, false);
    TDtmNmReporte& motor = Engine();
    motor.PrepararQuerys();
    motor.PrepararEmpresa();
    motor.PrepararDefinitiva();
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    empleados.First();
    motor.AbrirDeducciones();
    ASSERT_FALSE(Catalogue().QryDeduc.IsEmpty());
    // Start of the first deduction line of the first employee, the one whose printed date is read
    // below.
    const rtl::TDateTime inicio = Catalogue().QryDeduc.FieldByName(QStringLiteral("fec_inic")).AsDateTime();
    // Dates count in days. For a deduction starting on 10 June the first round hires on 13 June
    // and expects 13 June; the second hires on 11 May and expects 10 June.
    for (const rtl::TDateTime ingreso : {inicio + 3, inicio - 30}) {
        SCOPED_TRACE(rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy"), ingreso).toStdString());
        // Preparing the report moves the cursor, so the second round has to return to the first
        // employee before editing; its document is the one taken with front().
        empleados.First();
        empleados.Edit();
        empleados.FieldByName(QStringLiteral("fec_ingr")).SetAsDateTime(ingreso);
        empleados.Post();
        ASSERT_TRUE(motor.frxReport2.PrepareReport());
        const auto documentos = DocumentosPrevios(motor.frxReport2.PreparedPages());
        ASSERT_FALSE(documentos.empty());
        const QStringList desde = documentos.front().Textos.at(QStringLiteral("Ded1Desde"));
        ASSERT_FALSE(desde.isEmpty());
        EXPECT_EQ(desde.first(),
                  rtl::FormatDateTime(QStringLiteral("dd-mm-yyyy"), std::max(inicio, ingreso)));
    }
}

// The bonus bases of a re-settlement are those of the run's round, marked on the settlement's own rows;
// a run without re-settlement, or of another round, reads the bonus bases of its own lines.
TEST_F(FormatoBTest, TheBonusBasesOfAReSettlementAreThoseOfItsRound)
{
    const rtl::Variant proceso = rtl::Variant::FromDate(engine_testing::FechaDe(db::DemoProcessDate()));
    // A row of round 02 with values that are easy to recognise: a base of 777, and 10 days worked
    // plus 2 not worked, which make the 12 expected below.
    Insertar(QStringLiteral("NM_PRIMA"),
             {u"TIP_LPRI", u"FEC_DESD", u"FEC_HAST", u"DIA_LABO", u"DIA_NOTR", u"FEC_PAGO", u"BAS_LIQU",
              u"COD_CONC", u"OBS_ERVA"},
             {{QStringLiteral("D"), proceso, proceso, 10.0, 2.0, proceso, 777.0, 13,
               QStringLiteral("PRUEBA FORMATO B RELIQUIDACION DEFINITIVA 02")}});
    // Sums the contract's bonus bases straight from the table for one row type and one condition
    // on the remark. The added row has type "D" and a remark of its own, so neither of the two
    // sums asked for below includes its 777.
    const auto propia = [&](const char* tipo, const QString& condicion) {
        return OpenText(QStringLiteral(
                            "SELECT SUM(BAS_LIQU) FROM NM_PRIMA WHERE COD_EMPR = 1 AND COD_EMPL = "
                            "1010000420 AND NRO_CONT = '000003' AND COD_CONC IN (13, 14) AND FEC_PAGO = :F "
                            "AND TIP_LPRI = '") +
                            QString::fromLatin1(tipo) + QStringLiteral("' AND ") + condicion,
                        {proceso})
            ->Fields(0)
            .AsFloat();
    };
    struct TCaso {
        std::int16_t Reliquidacion;
        // A negative Dias means that the days are not compared in that case.
        double Base, Dias;
    };
    const std::vector<TCaso> casos{
        {-1, propia("D", QStringLiteral("(OBS_ERVA IS NULL OR OBS_ERVA = '')")), -1},
        {1, propia("R", QStringLiteral("OBS_ERVA LIKE '%RELIQUIDACION DEFINITIVA 01%'")), -1},
        {2, 777, 12},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Reliquidacion);
        // Guards the expectation itself: with a base of zero, a run that found no rows at all
        // could pass.
        ASSERT_GT(caso.Base, 0);
        PrepararCorrida(0, 1, Colombia, false);
        // The round is set before the queries are prepared; -1 stands for a run without
        // re-settlement.
        Engine().gSmNroReli = caso.Reliquidacion;
        Engine().PrepararQuerys();
        // Both fields are needed to find the row, since a person can have more than one contract.
        // AbrirBasesPrima then works for the contract on which the cursor stands.
        ASSERT_TRUE(Catalogue().QryEmpleado.Locate(QStringLiteral("cod_empl;nro_cont"),
                                                   rtl::Variant::ArrayOf({ContratoEmpleado, Contrato})));
        Engine().AbrirBasesPrima();
        rtl::Variant base, dias;
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("VLRBPRI"), base));
        ASSERT_TRUE(Engine().frxReport2GetValue(QStringLiteral("DIAPRIM"), dias));
        EXPECT_DOUBLE_EQ(base.ToDouble(), caso.Base);
        if (caso.Dias >= 0) {
            EXPECT_DOUBLE_EQ(dias.ToDouble(), caso.Dias) << "worked and not worked days of the round";
        }
        NuevoMotor();
    }
}

} // namespace
