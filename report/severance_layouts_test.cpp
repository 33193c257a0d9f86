/*
 * Runs whole severance reports on the demo database, in both formats, and compares what they print
 * with values read mainly from the tables by separate queries. Each test calls PrepararCorrida,
 * then changes the engine's date, flags or data where its case needs it, and lets GeneraReporte
 * build the output. Runs that write files are read back as PDF text through Documentos, keyed by
 * employee code and contract; previews are read object by object from the prepared pages. Tests
 * that write to the demo database put it back in the destructor of a local object, because later
 * tests read the same tables.
 */
#include "db/DemoData.h"
#include "library/MontoEscrito.h"
#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/reporting/PreparedReport.h"
#include "platform/rtl/DateFormat.h"
#include "platform/rtl/NumberFormat.h"
#include "report/DNmReporte.h"
#include "report/named_params.h"
#include "report/run_fixture.h"
#include "testing/PdfLayoutCheck.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <functional>
#include <map>

namespace {

using engine_testing::FechaDe;

// Kind of severance run, the first argument of PrepararCorrida. Register rows of the first are
// looked up with TIP_CESA 'P', those of the second with 'F'.
constexpr int Parcial = 1, Consignada = 2;
constexpr int FormatoA = 0, FormatoB = 1;
// Demo companies: 1 of country 1 consigns the year's severance, 7 of country 1 pays partial severance, 4
// of Bolivia does both with its indemnity for time of service.
constexpr int Consigna = 1, ConParciales = 7, Bolivia = 4;

// Uses the same style, precision 12 and two decimals as the TMoneda texts of format A, but with
// the default format settings. A comparison therefore holds only while the run's currency symbol
// equals the default one.
QString Moneda(double valor)
{
    return rtl::FloatToStrF(valor, rtl::TFloatFormat::ffCurrency, 12, 2);
}

// Adds to the run fixture the reading of the written files and small queries on the tables. The
// queries do not go through the engine's datasets, so a wrong filter or cursor there cannot also
// spoil the expected value.
class SeveranceLayoutsTest : public engine_testing::RunTest {
protected:
    // The PDF text of each file of the run, by employee code and contract ("code_contract"). Each file
    // is read as a clerk reads it first: no text covers another and no title ends a page.
    std::map<QString, QString> Documentos(const QString& prefijo) const
    {
        // Headings that must not be the last thing on a page. A document need not contain them
        // all: the list serves both formats and the Bolivian wording.
        static const QStringList titulos{QStringLiteral("DATOS DEL EMPLEADO"), QStringLiteral("CESANTIAS"),
                                         QStringLiteral("Indemnización por Tiempo de Servicio"),
                                         QStringLiteral("PERIODO DE CAUSACIÓN"),
                                         QStringLiteral("VALORES CESANTIAS")};
        std::map<QString, QString> textos;
        for (const QString& archivo : Archivos()) {
            EXPECT_TRUE(archivo.startsWith(prefijo)) << archivo.toStdString();
            // Leaves the key by cutting the prefix and the four characters of the extension:
            // "Liq_Parcial_A_1020_3.pdf" becomes "1020_3". The part before the first underscore is
            // the employee code, which the PDF readers also receive.
            const QString resto = archivo.mid(prefijo.size()).chopped(4);
            const QString identificacion = resto.section(u'_', 0, 0);
            textos[resto] = testing_support::PdfText(FCarpeta.filePath(archivo), identificacion);
            const auto paginas = testing_support::PdfWords(FCarpeta.filePath(archivo), identificacion);
            EXPECT_EQ(testing_support::OverlappingWords(paginas), QStringList()) << archivo.toStdString();
            EXPECT_EQ(testing_support::TitlesEndingPages(paginas, titulos, QStringLiteral("Vorlix:"), 2),
                      QStringList())
                << archivo.toStdString();
        }
        return textos;
    }

    // The register row a contract's statement shows: the last of its kind up to the date.
    static std::unique_ptr<SClientDataSet> Registro(int empresa, const QString& clave, const QString& tipo,
                                                    rtl::TDateTime fecha)
    {
        // The key is split again here: "1020_3" gives code 1020 and contract "3". Taking every
        // section from the first underscore on keeps a contract number whole even if it holds
        // another underscore. The date is bound twice because the condition names two parameters.
        auto filas =
            OpenText(QStringLiteral("SELECT * FROM NM_CESAN WHERE COD_EMPR = :E AND COD_EMPL = :C AND "
                                    "NRO_CONT = :N AND TIP_CESA = :T AND (FEC_CESA = :F OR FEC_HAST "
                                    "<= :F2) ORDER BY RMT_CESA"),
                     {empresa, clave.section(u'_', 0, 0).toDouble(), clave.section(u'_', 1), tipo,
                      rtl::Variant::FromDate(fecha), rtl::Variant::FromDate(fecha)});
        // Rows are ordered by RMT_CESA, so the last one has the highest number. The dataset goes
        // back open on that row, or empty when nothing matches, which callers check before they
        // read it where a row is required.
        filas->Last();
        return filas;
    }
    static double Valor(const data::TDataSet& fila, const char* campo)
    {
        return fila.FieldByName(QLatin1String(campo)).AsFloat();
    }
    static QString Texto(const data::TDataSet& fila, const char* campo)
    {
        return fila.FieldByName(QLatin1String(campo)).AsString();
    }
    // The employee's severance fund, empty when the employee has none.
    static QString Fondo(int empresa, const QString& clave)
    {
        // The account and the entity are joined by company, entity type and code, and the branch
        // is fixed at 0 so that other branches of the same entity do not repeat the name.
        auto fondo =
            OpenText(QStringLiteral("SELECT B.NOM_ENTI FROM NM_CUENT A, NM_ENTID B WHERE A.COD_EMPR = :E "
                                    "AND A.COD_EMPL = :C AND A.NRO_CONT = :N AND A.TIP_ENTI = 'AFC' AND "
                                    "B.COD_EMPR = A.COD_EMPR AND B.TIP_ENTI = A.TIP_ENTI AND B.COD_ENTI = "
                                    "A.COD_ENTI AND B.COD_SUCU = 0"),
                     {empresa, clave.section(u'_', 0, 0).toDouble(), clave.section(u'_', 1)});
        // Only the first row is read. An empty text is the sign for the caller to expect the "No
        // Tiene Cuenta" message that ObtenerCesanLide writes when it locates no account.
        return fondo->IsEmpty() ? QString() : Texto(*fondo, "NOM_ENTI");
    }
    // Gives the date as text in the same short form the statement is compared with. The withdrawal
    // sheet test turns it back into a date with StrToDate, so the two conversions must use the
    // same format settings.
    static QString FechaRetiro(int empresa, const QString& clave)
    {
        auto contrato =
            OpenText(QStringLiteral("SELECT FEC_DEJA FROM NM_CONTR WHERE COD_EMPR = :E AND COD_EMPL = "
                                    ":C AND NRO_CONT = :N"),
                     {empresa, clave.section(u'_', 0, 0).toDouble(), clave.section(u'_', 1)});
        return rtl::DateToStr(contrato->FieldByName(QStringLiteral("FEC_DEJA")).AsDateTime());
    }
};

// A partial severance statement shows its register row's kind, amounts, authorisation and fund, the
// partial-payment text and no retirement date.
TEST_F(SeveranceLayoutsTest, APartialStatementShowsItsRegisterRowAuthorisationFundAndText)
{
    PrepararCorrida(Parcial, FormatoA, ConParciales, true);
    Engine().GeneraReporte();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    const std::map<QString, QString> documentos = Documentos(QStringLiteral("Liq_Parcial_A_"));
    // The checks sit inside a loop over the documents, so an empty map would pass unnoticed. Two
    // documents also show that values are taken per contract and not once for the run.
    ASSERT_GE(documentos.size(), 2u) << "the company pays partial severance to more than one contract";
    for (const auto& [clave, texto] : documentos) {
        SCOPED_TRACE(clave.toStdString());
        const auto fila = Registro(ConParciales, clave, QStringLiteral("P"), Engine().gDtFecProc);
        ASSERT_FALSE(fila->IsEmpty());
        // The total adds both amounts, as TotalesDelRegistro does: 300 to pay and a balance of 700
        // print a total of 1,000. The net leaves the balance out and adds the interest to pay, so
        // with 36 of interest it is 336.
        const double aPagar = Valor(*fila, "VAL_PCES"), saldo = Valor(*fila, "VAL_SCES");
        const QString fondo = Fondo(ConParciales, clave);
        for (const QString& esperado :
             {QStringLiteral("Tipo : Parcial"), QStringLiteral("(-) Cesantías a Pagar : ") + Moneda(aPagar),
              QStringLiteral("Saldo de Cesantías : ") + Moneda(saldo),
              QStringLiteral("(+) Total de Cesantías : ") + Moneda(saldo + aPagar),
              QStringLiteral("Neto a Pagar : ") + Moneda(aPagar + Valor(*fila, "VAL_PINT")),
              QStringLiteral("RESOLUCION NUMERO : ") + Texto(*fila, "NRO_AUTO") + QStringLiteral(" de ") +
                  rtl::DateToStr(fila->FieldByName(QStringLiteral("FEC_AUTO")).AsDateTime()),
              QStringLiteral("Se autoriza el pago parcial de cesantías"),
              fondo.isEmpty() ? QStringLiteral("No Tiene Cuenta en Fondos de Cesantías") : fondo,
              QStringLiteral("Número de Registros de Detalle: 1")})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        // Looks for the label together with this contract's own date, so it fails when the date is
        // printed and not merely when the label appears.
        EXPECT_FALSE(texto.contains(QStringLiteral("Fecha de Retiro : ") + FechaRetiro(ConParciales, clave)));
        EXPECT_FALSE(texto.contains(QStringLiteral("ha sido consignado")));
    }
}

// The year's consigned severance: the year-end row, the consignment text, the retirement date and no
// ministry approval.
TEST_F(SeveranceLayoutsTest, AConsignedStatementShowsTheYearEndRowTheConsignmentTextAndNoApproval)
{
    PrepararCorrida(Consignada, FormatoA, Consigna, true);
    Engine().GeneraReporte();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
    const std::map<QString, QString> documentos = Documentos(QStringLiteral("Liq_Consignada_A_"));
    ASSERT_FALSE(documentos.empty());
    for (const auto& [clave, texto] : documentos) {
        SCOPED_TRACE(clave.toStdString());
        // Kind 'F' is the year-end row, which the statement names "Fin de año". A contract with a
        // partial row as well must not be compared with that one.
        const auto fila = Registro(Consigna, clave, QStringLiteral("F"), Engine().gDtFecProc);
        ASSERT_FALSE(fila->IsEmpty());
        for (const QString& esperado :
             {QStringLiteral("Tipo : Fin de año"), QStringLiteral("ha sido consignado en el fondo"),
              QStringLiteral("Fecha de Retiro : ") + FechaRetiro(Consigna, clave),
              QStringLiteral("(-) Cesantías a Pagar : ") + Moneda(Valor(*fila, "VAL_PCES")),
              QStringLiteral("(-) Intereses a Pagar : ") + Moneda(Valor(*fila, "VAL_PINT"))})
            EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("APROBACION DEL MINISTERIO")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Se autoriza el pago parcial")));
    }
}

// Bolivia's documents speak of the indemnity for time of service, without interest, funds, ministry
// approval, cheque or copies.
TEST_F(SeveranceLayoutsTest, BoliviaPrintsTheIndemnityWithoutInterestFundsApprovalOrCopies)
{
    // One run of the table below: the two run arguments, the file name prefix it must produce and
    // the texts each checked document must hold. The texts that must be missing are common to the
    // runs and stand in the loop.
    struct TCaso {
        int Tipo, Formato;
        const char* Prefijo;
        QStringList Presentes;
    };
    const std::vector<TCaso> casos{
        {Parcial,
         FormatoA,
         "Liq_Parcial_A_",
         {QStringLiteral("Indemnización por Tiempo de Servicio"),
          QStringLiteral("(-) Indemnización por Tiempo de Servicios a Pagar :")}},
        {Consignada,
         FormatoA,
         "Liq_Consignada_A_",
         {QStringLiteral("Tipo : Fin de año"),
          QStringLiteral("Saldo de Indemnización por Tiempo de Servicios :")}},
        {Parcial, FormatoB, "_Liq_Parcial_B_", {QStringLiteral("Indemnización Por Tiempo de Servicios")}},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Prefijo);
        // Each case starts with a new engine, so the date, flags and prepared pages set by the
        // previous case do not reach this one.
        NuevoMotor();
        // The files of the previous case have to go first, because Documentos expects every file
        // in the folder to begin with the prefix of the current case.
        for (const QString& archivo : Archivos())
            QFile::remove(FCarpeta.filePath(archivo));
        PrepararCorrida(caso.Tipo, caso.Formato, Bolivia, true);
        // Set after PrepararCorrida and before GeneraReporte, so this is the date the sheets are
        // made for: one month before the demo's partial severance date.
        if (caso.Formato == FormatoB)
            Engine().gDtFecProc = FechaDe(db::DemoPartialSeveranceDate().addMonths(-1));
        ASSERT_NO_THROW(Engine().GeneraReporte());
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
        const std::map<QString, QString> documentos = Documentos(QString::fromLatin1(caso.Prefijo));
        ASSERT_FALSE(documentos.empty());
        bool conValores = false;
        for (const auto& [clave, texto] : documentos) {
            SCOPED_TRACE(clave.toStdString());
            // Format B also writes sheets that lack the values box, and those do not carry the
            // wording checked below. They are passed over, and conValores records that at least
            // one sheet was really checked.
            if (caso.Formato == FormatoB && !texto.contains(QStringLiteral("VALORES CESANTIAS")))
                continue;
            conValores = true;
            for (const QString& presente : caso.Presentes)
                EXPECT_TRUE(texto.contains(presente)) << presente.toStdString() << "\n"
                                                      << texto.toStdString();
            // Each entry is searched as a plain piece of text anywhere in the document, so a short
            // word such as "Intereses" also rejects longer labels that contain it.
            for (const char* ausente : {"Intereses", "Fondo de Cesantías", "No Tiene Cuenta", "APROBACION",
                                        "Pagada con Cheque", "Original: Empleado", "CESANTIAS Tipo", "MCTE"})
                EXPECT_FALSE(texto.contains(QString::fromUtf8(ausente))) << ausente << "\n"
                                                                         << texto.toStdString();
        }
        // Fails when every sheet was skipped, which would otherwise let the case pass without
        // looking at a single text.
        EXPECT_TRUE(conValores);
    }
}

// One contract's texts of a prepared document, by object name.
using TTextos = std::map<QString, QString>;

// The contracts of a prepared statement in print order, each with the texts of its objects.
std::vector<std::pair<QString, TTextos>> Contratos(const reporting::TPreparedReport& preparado)
{
    // Works as a small state machine over the objects in page order: the identification opens a
    // contract, and what follows belongs to it, across page ends too, until the next
    // identification.
    std::vector<std::pair<QString, TTextos>> contratos;
    for (const reporting::TPreparedPage& pagina : preparado.Pages)
        for (const reporting::TPageObject& objeto : pagina.Objects) {
            // Opens an entry with an empty contract number, filled in when EmpContratoValor
            // arrives. The identification must therefore come before the contract number, or the
            // number would land on the previous contract.
            if (objeto.Name == QStringLiteral("EmpIdentificacionValor"))
                contratos.emplace_back();
            // Objects before the first identification, such as those of a page heading, have no
            // contract to belong to; without this test back() would be called on an empty vector.
            if (contratos.empty())
                continue;
            if (objeto.Name == QStringLiteral("EmpContratoValor"))
                contratos.back().first = objeto.Text;
            // A name that appears twice within one contract keeps its last text. A name that was
            // not printed has no entry, which is how the tests tell a hidden box from one that
            // prints zero.
            contratos.back().second[objeto.Name] = objeto.Text;
        }
    return contratos;
}

// A contract paid frozen severance by its severance payroll shows it in the box with discounts, with the
// general total less the discount, and adds it to the net; a contract printed after it shows none. The
// lines a severance run reads are empty, so the test gives the statement the severance payroll of the
// date as the run's lines.
TEST_F(SeveranceLayoutsTest, FrozenSeveranceAndDiscountsStayWithTheirOwnContract)
{
    PrepararCorrida(Parcial, FormatoA, ConParciales, false);
    // The cooperative's earlier partial severance, paid a month before the March advances.
    const rtl::TDateTime fecha = FechaDe(db::DemoPartialSeveranceDate().addMonths(-1));
    TDtmNmReporte& motor = Engine();
    // The date and the discount flag are set before the run. The flag is what the layouts get as
    // the answer to gBoDesSobreCesantias, so it decides the question of discounts on severance.
    motor.gDtFecProc = fecha;
    motor.gBoTomDesc = true;
    motor.GeneraReporte();
    SClientDataSet& lineas = Catalogue().QryPrenoIngYEgr;
    // The run is generated first and its lines are replaced afterwards, so that GeneraReporte
    // cannot reopen them over the test's own query. PrepareReport then builds the pages again from
    // the new lines.
    lineas.Close();
    // The aliases give the accumulated payroll the column names of the lines dataset: TIP_NOMI
    // stands as TIP_CONC and OBS_ERVA as NOM_CONC. The filter keeps payroll type 'C' on the single
    // date of the run.
    lineas.SetCommandText(
        QStringLiteral("SELECT COD_EMPL, NRO_CONT, TIP_NOMI AS TIP_CONC, OBS_ERVA AS NOM_CONC, "
                       "VAL_ACUM, CAN_ACUM, COD_CONC, FEC_FINA FROM NM_ACUMU WHERE "
                       "COD_EMPR = :E AND TIP_NOMI = 'C' AND FEC_FINA = :F"));
    lineas.Params().SetParamValues({ConParciales, rtl::Variant::FromDate(fecha)});
    lineas.Open();
    ASSERT_TRUE(motor.frxRptCesantias.PrepareReport());

    const auto parco = OpenText(QStringLiteral("SELECT COD_CSCG, COD_CESA, COD_CESD, COD_INTC, COD_INDE FROM "
                                               "NM_PARCO WHERE COD_EMPR = :E"),
                                {ConParciales});
    const int congeladas = parco->FieldByName(QStringLiteral("COD_CSCG")).AsInteger();
    // Concept codes that are not counted as a discount. A column without a value is skipped, so
    // that the list joined into NOT IN holds codes only: 10, null, 12, 13 gives "10,12,13".
    QStringList excluidos;
    for (const char* campo : {"COD_CESA", "COD_CESD", "COD_INTC", "COD_INDE"})
        if (!parco->FieldByName(QLatin1String(campo)).IsNull())
            excluidos << parco->FieldByName(QLatin1String(campo)).AsString();
    // The two flags record order, not just presence. The second becomes true only if a contract
    // without frozen severance comes after one that has it, the case in which texts could be
    // carried over.
    bool huboCongeladas = false, sinCongeladasDespues = false;
    const auto contratos = Contratos(motor.frxRptCesantias.PreparedPages());
    ASSERT_GE(contratos.size(), 2u);
    for (const auto& [contrato, textos] : contratos) {
        SCOPED_TRACE(contrato.toStdString());
        // The identification is printed with thousands separators, so they are removed before
        // conversion: "1,020,300" becomes 1020300. The copy is needed because the map is const and
        // remove changes the string.
        const double codigo =
            QString(textos.at(QStringLiteral("EmpIdentificacionValor"))).remove(u',').toDouble();
        // Sums the payroll rows of the current contract that meet the extra condition, which is
        // appended to the SQL as text. A SUM without GROUP BY gives one row even when nothing
        // matches, so there is always a field to read.
        const auto suma = [&](const QString& condicion) {
            auto filas =
                OpenText(QStringLiteral("SELECT SUM(VAL_ACUM) AS V FROM NM_ACUMU WHERE COD_EMPR = :E AND "
                                        "COD_EMPL = :C AND NRO_CONT = :N AND TIP_NOMI = 'C' AND FEC_FINA = "
                                        ":F AND ") +
                             condicion,
                         {ConParciales, codigo, contrato, rtl::Variant::FromDate(fecha)});
            return filas->FieldByName(QStringLiteral("V")).AsFloat();
        };
        const double congelado = suma(QStringLiteral("COD_CONC = %1").arg(congeladas));
        const double descuento = suma(QStringLiteral("COD_CONC NOT IN (%1)").arg(excluidos.join(u',')));
        // Format 'f' with no decimals writes the code in full. The default format keeps six
        // significant digits, so 1020300 would become "1.0203e+06" and the key would find no
        // employee.
        const auto registro = Registro(ConParciales, QString::number(codigo, 'f', 0) + u'_' + contrato,
                                       QStringLiteral("P"), fecha);
        const double pagado = Valor(*registro, "VAL_PCES") + Valor(*registro, "VAL_PINT");
        EXPECT_EQ(textos.at(QStringLiteral("DCesDescuentoValor")), Moneda(descuento));
        // With 1,000 paid in severance and interest, 200 frozen and 50 of discount, the net must
        // be 1,150. A frozen amount left over from the previous contract would show up here as
        // well as in the box.
        EXPECT_EQ(textos.at(QStringLiteral("NetoValor")), Moneda(pagado + congelado - descuento));
        EXPECT_EQ(textos.count(QStringLiteral("SCesDescuentoValor")), 0u) << "one box per contract";
        if (congelado != 0) {
            huboCongeladas = true;
            // The frozen amount and the general total are printed without a currency symbol, hence
            // FormatFloat here and Moneda for the discount and the net.
            EXPECT_EQ(textos.at(QStringLiteral("DCesCongeladasValor")),
                      rtl::FormatFloat(QStringLiteral("#,##0.00"), congelado));
            EXPECT_EQ(textos.at(QStringLiteral("DCesTotalGralValor")),
                      rtl::FormatFloat(QStringLiteral("#,##0.00"), congelado + pagado - descuento));
        } else {
            // Keeps a true value once reached, and otherwise takes the state of huboCongeladas at
            // this point of the print order. Contracts before the first frozen one leave it false.
            sinCongeladasDespues = sinCongeladasDespues || huboCongeladas;
            EXPECT_EQ(textos.count(QStringLiteral("DCesCongeladasValor")), 0u);
            EXPECT_EQ(textos.count(QStringLiteral("DCesTotalGralValor")), 0u)
                << "no general total without frozen";
        }
    }
    // Without these two checks the demo data could change so that no frozen amount, or no contract
    // after one, is left, and the test would still pass.
    EXPECT_TRUE(huboCongeladas);
    EXPECT_TRUE(sinCongeladasDespues) << "a contract without frozen severance follows one with it";
}

// An advance of interest alone is an advance: the interest paid earlier in the year shows as such, though
// no severance was advanced.
TEST_F(SeveranceLayoutsTest, AnAdvanceOfInterestAloneIsShown)
{
    PrepararCorrida(Parcial, FormatoA, Consigna, false);
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    // Takes the contract under the cursor after the run is prepared. Its code and number are
    // copied now because generating the report moves through the same dataset.
    const double codigo = empleados.FieldByName(QStringLiteral("cod_empl")).AsFloat();
    const QString contrato = empleados.FieldByName(QStringLiteral("nro_cont")).AsString();
    const rtl::TDateTime antes = rtl::EncodeDate(2025, 4, 15), fecha = rtl::EncodeDate(2025, 4, 30);
    // Builds one register row with its values in the order of the column names given to
    // InsertarFilasContrato below. Severance paid is 0, the balance is 5,000 and the interest
    // balance is 0, so interest is the only amount that differs between the two rows.
    const auto fila = [](int numero, rtl::TDateTime dia, double interes) {
        return std::vector<rtl::Variant>{numero,
                                         u"P",
                                         u"C",
                                         rtl::Variant::FromDate(rtl::EncodeDate(2025, 1, 1)),
                                         rtl::Variant::FromDate(dia),
                                         rtl::Variant::FromDate(dia),
                                         0.0,
                                         interes,
                                         5000.0,
                                         0.0};
    };
    data::TSqliteDatabase db(Demo().DatabasePath());
    // Row 98 pays 300 of interest on 15 April and row 99 pays 1,000 on 30 April. Both are of
    // register kind 'C' and start on 1 January, so they count in the same year; 99 is the one the
    // statement shows.
    engine_testing::InsertarFilasContrato(db, QStringLiteral("NM_CESAN"), codigo, contrato,
                                          {u"RMT_CESA", u"TIP_CESA", u"TIP_REGI", u"FEC_DESD", u"FEC_HAST",
                                           u"FEC_CESA", u"VAL_PCES", u"VAL_PINT", u"VAL_SCES", u"VAL_SINT"},
                                          {fila(98, antes, 300), fila(99, fecha, 1000)});
    // Deletes the two rows when the test ends, also when a failure or an exception ends it early.
    // It is declared after db and so destroyed before it, which keeps the connection alive for the
    // delete.
    struct TBorrar {
        data::TSqliteDatabase& Db;
        ~TBorrar()
        {
            Db.Execute(QStringLiteral("DELETE FROM NM_CESAN WHERE COD_EMPR = 1 AND RMT_CESA IN (98, 99)"),
                       [](const QString&) { return rtl::Variant(); });
        }
    } borrar{db};
    // The run is dated on the second payment and generated after the rows are in the table, so its
    // queries can find both.
    Engine().gDtFecProc = fecha;
    Engine().GeneraReporte();
    bool visto = false;
    for (const auto& [numero, textos] : Contratos(Engine().frxRptCesantias.PreparedPages())) {
        // Both the contract number and the employee code must match, since a contract number alone
        // does not identify a person.
        if (numero != contrato ||
            QString(textos.at(QStringLiteral("EmpIdentificacionValor"))).remove(u',').toDouble() != codigo)
            continue;
        visto = true;
        // The year's interest is 300 + 1,000 = 1,300; taking off the 1,000 of the row shown leaves
        // an advance of 300. The accrued interest is 1,000 paid, no balance and the 300 advanced,
        // again 1,300.
        EXPECT_EQ(textos.at(QStringLiteral("SIntAnticipoValor")), Moneda(300));
        EXPECT_EQ(textos.at(QStringLiteral("SIntCausadosValor")), Moneda(1300));
        // The severance sum of the year is 0, so ObtenerCesanLide prints its zero text. The
        // interest advance is decided on its own sum and must not depend on this one.
        EXPECT_EQ(textos.at(QStringLiteral("SCesAnticipoValor")), Moneda(0));
    }
    // The loop skips other contracts, so this check is what proves that the prepared statement
    // contained the contract under test.
    EXPECT_TRUE(visto);
}

// The company of review dates dates a contract from its review date when it has one, and from its hiring
// date, like any other company, when it has none.
TEST_F(SeveranceLayoutsTest, TheCompanyOfReviewDatesShowsTheReviewDateOrTheHiringDate)
{
    PrepararCorrida(Consignada, FormatoA, Consigna, false);
    SClientDataSet& empleados = Catalogue().QryEmpleado;
    // A contract whose year-end severance the statement shows.
    const auto consignado =
        OpenText(QStringLiteral("SELECT COD_EMPL, NRO_CONT FROM NM_CESAN WHERE COD_EMPR = 1 AND "
                                "TIP_CESA = 'F' AND FEC_CESA = :F"),
                 {rtl::Variant::FromDate(Engine().gDtFecProc)});
    ASSERT_FALSE(consignado->IsEmpty());
    const QString conRevision = consignado->FieldByName(QStringLiteral("NRO_CONT")).AsString();
    const double codigo = consignado->FieldByName(QStringLiteral("COD_EMPL")).AsFloat();
    data::TSqliteDatabase db(Demo().DatabasePath());
    // Writes the review date of the chosen contract, or clears it when given null. The callback
    // answers each parameter by name: F is the date, C the employee code, and any other name gets
    // the contract number.
    const auto revision = [&](const rtl::Variant& fecha) {
        db.Execute(
            QStringLiteral("UPDATE NM_CONTR SET FEC_REVI = :F WHERE COD_EMPR = 1 AND COD_EMPL = :C AND "
                           "NRO_CONT = :N"),
            [&](const QString& nombre) -> rtl::Variant {
                return nombre == QStringLiteral("F")   ? fecha
                       : nombre == QStringLiteral("C") ? rtl::Variant(codigo)
                                                       : rtl::Variant(conRevision);
            });
    };
    // Runs its action on destruction, which sets the review date to null again whichever way the
    // test ends. The action uses db and the lambda by reference, so this object has to be declared
    // after them.
    struct TDeshacer {
        std::function<void()> Accion;
        ~TDeshacer() { Accion(); }
    } deshacer{[&] { revision(rtl::Variant::Null()); }};
    const rtl::TDateTime fechaRevision = rtl::EncodeDate(2019, 2, 1);
    revision(rtl::Variant::FromDate(fechaRevision));
    // The employees were opened before the update, so they are read again; otherwise the report
    // would still see the contract without its review date.
    ReopenEmployees(Consigna);
    Engine().GeneraReporte();
    // The run is generated once and only the company number changes between the two preparations.
    // The same contract must show its hiring date under number 1 and its review date under the
    // other.
    for (const std::int16_t empresa : {std::int16_t{1}, TDtmNmReporte::cSmEmpresaFechaRevision}) {
        SCOPED_TRACE(empresa);
        Engine().gSmCodEmpr = empresa;
        ASSERT_TRUE(Engine().frxRptCesantias.PrepareReport());
        int vistos = 0;
        for (const auto& [contrato, textos] : Contratos(Engine().frxRptCesantias.PreparedPages())) {
            const double empleado =
                QString(textos.at(QStringLiteral("EmpIdentificacionValor"))).remove(u',').toDouble();
            // Moves the employees' cursor to the contract being checked, because the expected
            // hiring date is read from the current row a few lines below.
            ASSERT_TRUE(empleados.Locate(QStringLiteral("cod_empl;nro_cont"),
                                         rtl::Variant::ArrayOf({empleado, contrato})));
            const bool revisado = empleado == codigo && contrato == conRevision;
            vistos += revisado;
            // The review date is expected only when both conditions hold: the contract has one and
            // the company is the one of review dates. Other contracts of that company still show
            // their hiring date.
            EXPECT_EQ(textos.at(QStringLiteral("EmpIngresoValor")),
                      rtl::DateToStr(revisado && empresa != 1
                                         ? fechaRevision
                                         : empleados.FieldByName(QStringLiteral("fec_ingr")).AsDateTime()));
        }
        // The changed contract must appear exactly once; with 0 the review date would never have
        // been compared.
        EXPECT_EQ(vistos, 1);
    }
}

// The withdrawal sheet: one file per selected employee; a contract with a register row of the date shows
// the request's reason and value, its causation dates, its liquidation base, its net in words and the
// program text of its kind.
TEST_F(SeveranceLayoutsTest, AWithdrawalSheetShowsTheRequestTheCausationTheBaseAndTheNetInWords)
{
    // One run of the withdrawal sheet. Texto is the program text its sheets must show and
    // OtroTexto the text of the other kind, which must not appear.
    struct TCaso {
        int Tipo, Empresa;
        QDate Fecha;
        const char* Prefijo;
        QString Texto, OtroTexto;
    };
    const QString parcial = QStringLiteral("Se autoriza el pago parcial de cesantías");
    const QString consignado = QStringLiteral("ha sido consignado en el fondo");
    const std::vector<TCaso> casos{
        {Parcial, ConParciales, db::DemoPartialSeveranceDate().addMonths(-1), "_Liq_Parcial_B_", parcial,
         consignado},
        {Consignada, Consigna, db::DemoYearEndSeveranceDate(), "_Liq_Consignada_B_", consignado, parcial},
    };
    for (const TCaso& caso : casos) {
        SCOPED_TRACE(caso.Prefijo);
        NuevoMotor();
        for (const QString& archivo : Archivos())
            QFile::remove(FCarpeta.filePath(archivo));
        PrepararCorrida(caso.Tipo, FormatoB, caso.Empresa, true);
        const rtl::TDateTime fecha = FechaDe(caso.Fecha);
        Engine().gDtFecProc = fecha;
        Engine().GeneraReporte();
        EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
        const std::map<QString, QString> documentos = Documentos(QString::fromLatin1(caso.Prefijo));
        // Documents are keyed by code and contract, so two contracts of one person count as two,
        // just as they are two rows in the employees' dataset.
        EXPECT_EQ(static_cast<int>(documentos.size()), Catalogue().QryEmpleado.RecordCount());
        int conRegistro = 0;
        for (const auto& [clave, texto] : documentos) {
            SCOPED_TRACE(clave.toStdString());
            const double codigo = clave.section(u'_', 0, 0).toDouble();
            const QString contrato = clave.section(u'_', 1);
            // Differs from Registro in one point: FEC_HAST must equal the date instead of being up
            // to it. An older row therefore does not count, and the sheet is checked only when the
            // date has a row of its own.
            auto registro =
                OpenText(QStringLiteral("SELECT * FROM NM_CESAN WHERE COD_EMPR = :E AND COD_EMPL = :C "
                                        "AND NRO_CONT = :N AND TIP_CESA = :T AND (FEC_CESA = :F OR "
                                        "FEC_HAST = :F2) ORDER BY RMT_CESA"),
                         {caso.Empresa, codigo, contrato,
                          caso.Tipo == Parcial ? QStringLiteral("P") : QStringLiteral("F"),
                          rtl::Variant::FromDate(fecha), rtl::Variant::FromDate(fecha)});
            // A sheet is written for each selected employee, even without a register row. Such a
            // sheet has no amounts to compare, so it counts in the number of files but not in
            // conRegistro.
            if (registro->IsEmpty())
                continue;
            ++conRegistro;
            auto solicitud =
                OpenText(QStringLiteral("SELECT VAL_PCES, COD_MCES FROM NM_CESPA WHERE COD_EMPR = :E AND "
                                        "COD_EMPL = :C AND NRO_CONT = :N AND FEC_PLIQ = :F AND TIP_SOLI "
                                        "IN ('P', 'F')"),
                         {caso.Empresa, codigo, contrato, rtl::Variant::FromDate(fecha)});
            // The base is the signed total of the concepts the sheet lists beside it.
            const rtl::TDateTime retiro = rtl::StrToDate(FechaRetiro(caso.Empresa, clave));
            SClientDataSet& bases = Catalogue().QryBasesCes;
            // Opens the engine's own query of base concepts again with this contract's values,
            // since after the run it is left with the parameters of an earlier use.
            ReabrirConParametros(bases, {{u"COD_EMPR", caso.Empresa},
                                         {u"COD_EMPL", codigo},
                                         {u"NRO_CONT", contrato},
                                         {u"FEC_PROC", rtl::Variant::FromDate(fecha)},
                                         {u"FEC_RETI", rtl::Variant::FromDate(retiro)}});
            // Concepts of kind 'I' add and the others subtract: 1,000 of kind 'I' and 200 of
            // another kind give a base of 800.
            double base = 0;
            for (bases.First(); !bases.Eof(); bases.Next())
                base += (Texto(bases, "tip_conc") == QStringLiteral("I") ? 1 : -1) * Valor(bases, "val_base");
            // A contract may have a register row without a request. The sheet is then expected to
            // show an empty reason and, in the next line, a requested value of 0.
            const QString motivo =
                solicitud->IsEmpty() ? QString() : NombreMotivoCesantias(Texto(*solicitud, "COD_MCES"));
            const double solicitado = solicitud->IsEmpty() ? 0 : Valor(*solicitud, "VAL_PCES");
            const auto largo = [](const data::TField& campo) {
                return rtl::FormatDateTime(QStringLiteral("dd 'de' mmmm 'de' yyyy"), campo.AsDateTime());
            };
            const double neto = Valor(*registro, "VAL_PCES") + Valor(*registro, "VAL_PINT");
            const auto trabajo = OpenText(QStringLiteral("SELECT COD_EMPR FROM GN_EMPRE WHERE COD_EMPR < 0"));
            // The amount in words is computed with the function from the library and not typed in.
            // Its spaces are reduced with simplified() before the search, because the text read
            // from a PDF does not keep runs of spaces.
            const QString letras = MontoALetras(static_cast<std::int16_t>(caso.Empresa), trabajo.get(), neto);
            for (const QString& esperado : {QStringLiteral("Autorizado el retiro por ") + motivo,
                                            QStringLiteral("Fecha Inicial de Causación ") +
                                                largo(registro->FieldByName(QStringLiteral("FEC_DESD"))),
                                            QStringLiteral("Fecha Final de Causación ") +
                                                largo(registro->FieldByName(QStringLiteral("FEC_HAST"))),
                                            QStringLiteral("Salario Base De Liquidación ") + Moneda(base),
                                            QStringLiteral("Neto a Pagar ") + Moneda(neto),
                                            QStringLiteral("Son : ") + letras.simplified(), caso.Texto})
                EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n"
                                                      << texto.toStdString();
            EXPECT_FALSE(texto.contains(caso.OtroTexto));
            // The reader may take the title of the box beside it in between.
            EXPECT_TRUE(texto.contains(
                QRegularExpression(QStringLiteral("Valor Solicitado (PERIODO DE CAUSACIÓN )?") +
                                   QRegularExpression::escape(Moneda(solicitado)))))
                << texto.toStdString();
        }
        // At least one sheet must have passed through the checks above; sheets without a register
        // row are skipped and would leave the case empty.
        EXPECT_GT(conRegistro, 0);
    }
}

// A preview of the withdrawal sheets gives each contract of a person a sheet of its own.
TEST_F(SeveranceLayoutsTest, APreviewOfWithdrawalSheetsKeepsAPersonsContractsApart)
{
    PrepararCorrida(Parcial, FormatoB, ConParciales, false);
    Engine().gDtFecProc = FechaDe(db::DemoPartialSeveranceDate().addMonths(-1));
    Engine().GeneraReporte();
    // Collects one identification for each printed sheet and keeps repeats, since a person with
    // two contracts must appear twice.
    QStringList hojas;
    for (const reporting::TPreparedPage& pagina : Engine().frxCesanPar.PreparedPages().Pages)
        for (const reporting::TPageObject& objeto : pagina.Objects)
            if (objeto.Name == QStringLiteral("EmpIdentificacionValor"))
                hojas << objeto.Text;
    EXPECT_EQ(hojas.size(), Catalogue().QryEmpleado.RecordCount());
    // A set drops repeats, so it is smaller than the list only if some person has more than one
    // sheet: five sheets for four people give 4 < 5. Without such a person the count above would
    // not show that contracts are kept apart.
    EXPECT_LT(QSet<QString>(hojas.begin(), hojas.end()).size(), hojas.size())
        << "the demo company has a person with two contracts";
}

} // namespace
