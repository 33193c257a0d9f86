// The prose report's documents as a clerk reads them: one password-protected PDF per contract of the
// Tarvo company, with its sections, its own garnishments and its notification.

#include "platform/data/Field.h"
#include "platform/data/SqliteDatabase.h"
#include "platform/reporting/PreviewWindow.h"
#include "report/run_fixture.h"
#include "testing/PdfText.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The query in Esperados writes this same number as a literal, so both must change together.
constexpr int Tarvo = 6;

// The employee whose document the first test reads in full. The number serves both as part of the
// PDF's name and as the password that opens it.
constexpr double Muestra = 1010003598;

// Compares the documents with what the demo database says they should hold, not with fixed lists.
// Each test makes its run through Correr, then reads either the PDF files or the pages of the open
// preview.
class ProseLayoutTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, since the demo world whose path is opened next comes from
        // it.
        RunTest::SetUp();
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
    }
    void TearDown() override
    {
        // The connection is released before the base fixture cleans up, in the reverse order of
        // SetUp.
        FDb.reset();
        RunTest::TearDown();
    }

    // A contract the run settles, as its document shows it: the identification its PDF file is named and
    // opened with, its surnames as the document writes them, and the numbers of its garnishment lines.
    struct TDocumentoEsperado {
        QString Identificacion;
        QString Contrato;
        QString Apellidos;
        QStringList Embargos;
    };

    // The company's contracts with settlement lines on the process date, from the demo world's own rows.
    std::vector<TDocumentoEsperado> Esperados() const
    {
        // The query names the files as the run does. Casting COD_EMPL to an integer before making
        // it text drops the decimal part, so 1010003598.0 gives "1010003598". The garnishment
        // numbers come from both line tables without repeats and in order, because the tests
        // compare the lists element by element. There are no parameters, so the callback has
        // nothing to supply.
        const data::TDataPacket filas = FDb->Query(
            QStringLiteral(
                "SELECT CASE WHEN e.TIP_DOCU IN ('E', 'P', 'D', 'S', 'V') THEN e.REL_EMPL ELSE "
                "CAST(CAST(e.COD_EMPL AS INTEGER) AS TEXT) END, c.NRO_CONT, e.APE_EMPL, "
                "(SELECT group_concat(n, ',') FROM (SELECT DISTINCT g.SEC_CONC AS n FROM (SELECT COD_EMPR, "
                "COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, SEC_CONC FROM NM_PRENO UNION ALL SELECT COD_EMPR, "
                "COD_EMPL, NRO_CONT, COD_CONC, FEC_ACUM, SEC_CONC FROM NM_ACUMU) g WHERE g.COD_EMPR = "
                "c.COD_EMPR AND g.COD_EMPL = c.COD_EMPL AND g.NRO_CONT = c.NRO_CONT AND g.COD_CONC = 55 AND "
                "g.FEC_ACUM = '2025-06-30 00:00:00' ORDER BY g.SEC_CONC)) "
                "FROM NM_CONTR c JOIN BI_EMPLE e ON e.COD_EMPR = c.COD_EMPR AND e.COD_EMPL = c.COD_EMPL "
                "WHERE c.COD_EMPR = 6 AND EXISTS (SELECT 1 FROM NM_PRENO l WHERE l.COD_EMPR = c.COD_EMPR AND "
                "l.COD_EMPL = c.COD_EMPL AND l.NRO_CONT = c.NRO_CONT AND l.FEC_ACUM = '2025-06-30 "
                "00:00:00')"),
            [](const QString&) { return rtl::Variant(); });
        std::vector<TDocumentoEsperado> esperados;
        for (const data::TRecordValues& fila : filas.Rows) {
            QStringList embargos;
            // A list such as "3,7" becomes the headings "EMBARGO JUDICIAL - (3)" and "EMBARGO
            // JUDICIAL - (7)". Skipping empty parts matters for a contract without garnishments,
            // whose empty text would otherwise split into one empty number.
            for (const QString& numero : fila[3].ToString().split(u',', Qt::SkipEmptyParts))
                embargos << QStringLiteral("EMBARGO JUDICIAL - (%1)").arg(numero);
            // The surnames go through the engine's own NombrePropio, so they can be searched for
            // in the printed text exactly.
            esperados.push_back({fila[0].ToString(), fila[1].ToString(),
                                 TDtmNmReporte::NombrePropio(fila[2].ToString().trimmed()), embargos});
        }
        return esperados;
    }

    // The text of each document of the preview, in order: a document begins at its title.
    static QStringList DocumentosDelPreliminar()
    {
        QStringList documentos;
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (auto* preliminar = dynamic_cast<reporting::TPreviewWindow*>(ventana))
                for (const reporting::TPreparedPage& pagina : preliminar->Report().Pages)
                    for (const reporting::TPageObject& objeto : pagina.Objects) {
                        // A title opens a new entry, and the objects after it are added to that
                        // entry across page limits. Its own text is included, since the next
                        // condition already finds the new entry.
                        if (objeto.Name == QStringLiteral("TituloLiquidacion"))
                            documentos << QString();
                        // Text found before the first title belongs to no document and is dropped;
                        // back() on an empty list would be invalid.
                        if (!documentos.isEmpty())
                            documentos.back() += objeto.Text + u' ';
                    }
        return documentos;
    }

    // The garnishment headings of a document's text, in order.
    static QStringList Embargos(const QString& texto)
    {
        // A heading seen again is not added twice, because the expected list also holds each
        // number once.
        QStringList encontrados;
        static const QRegularExpression titulo(QStringLiteral("EMBARGO JUDICIAL - \\(\\d+\\)"));
        for (const QRegularExpressionMatch& hallado : titulo.globalMatch(texto))
            if (!encontrados.contains(hallado.captured()))
                encontrados << hallado.captured();
        return encontrados;
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;

    // A definitive format-C run of the company with its header picture, to PDF files or the preview.
    void Correr(bool pdf)
    {
        // The run is prepared first and the switches are set on the engine afterwards, all before
        // GeneraReporte. The header picture must also exist on disk by then, so it is drawn and
        // saved here.
        PrepararCorrida(0, 2, Tarvo, pdf);
        TDtmNmReporte& motor = Engine();
        motor.gStTarvo = QStringLiteral("S");
        motor.gBobases = true;
        motor.gBoAnexo = true;
        motor.gStSubtitulo = QStringLiteral("DIRECCIÓN DE TALENTO HUMANO");
        motor.gStRutEncabezado = FCarpeta.filePath(QStringLiteral("encabezado.png"));
        QImage encabezado(400, 60, QImage::Format_RGB32);
        encabezado.fill(Qt::darkBlue);
        encabezado.save(motor.gStRutEncabezado);
        motor.GeneraReporte();
    }
};

TEST_F(ProseLayoutTest, EachContractGetsItsProseDocument)
{
    Engine().gBoCamNatu = true;
    Correr(true);
    // The count is asserted first, with the run's own errors as the message, because a missing
    // file would make the reading below fail with less to go on.
    ASSERT_EQ(Archivos().size(), Esperados().size()) << Errores().join(u'\n').toStdString();
    // The 'f' format with no decimals writes all the digits. The default format keeps six
    // significant ones and would give "1.01e+09", which matches neither the file name nor the
    // password.
    const QString identificacion = QString::number(Muestra, 'f', 0);
    const QString texto = testing_support::PdfText(
        FCarpeta.filePath(QStringLiteral("Liq_Definitiva_C_%1_000003.pdf").arg(identificacion)),
        identificacion);
    for (const char16_t* parte :
         {u"LIQUIDACION DEFINITIVA DE PRESTACIONES SOCIALES", u"DIRECCIÓN DE TALENTO HUMANO", u"CESANTIAS",
          u"INTERESES SOBRE LAS CESANTIAS", u"DESGLOSE DE LA LIQUIDACION CON OTROS CONCEPTOS", u"DEVENGADO",
          u"DEDUCCIONES", u"NETO A PAGAR", u"DETALLE DE EMBARGOS", u"Total del Embargo",
          u"Notificación Personal", u"BASES DE LIQUIDACIÓN", u"Documento de Identidad:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf16(parte))) << QString::fromUtf16(parte).toStdString();
    EXPECT_TRUE(Errores().isEmpty()) << Errores().join(u'\n').toStdString();
}

TEST_F(ProseLayoutTest, EachDocumentHoldsItsOwnGarnishmentsOnly)
{
    // The demo world's company settles garnished employees, each with a garnishment of his own, and one
    // without any.
    const std::vector<TDocumentoEsperado> esperados = Esperados();
    // These three assertions protect the test from passing on poor data. There must be at least
    // two garnished contracts, so that one could show another's lines, and at least one without
    // garnishments, so that the absent section is checked too.
    ASSERT_GE(esperados.size(), 3u);
    int embargados = 0;
    for (const TDocumentoEsperado& esperado : esperados)
        embargados += esperado.Embargos.isEmpty() ? 0 : 1;
    ASSERT_GE(embargados, 2);
    ASSERT_LT(embargados, static_cast<int>(esperados.size()));

    Correr(true);
    ASSERT_EQ(Archivos().size(), esperados.size()) << Errores().join(u'\n').toStdString();
    for (const TDocumentoEsperado& esperado : esperados) {
        SCOPED_TRACE(esperado.Identificacion.toStdString());
        const QString texto = testing_support::PdfText(
            FCarpeta.filePath(QStringLiteral("Liq_Definitiva_C_%1_%2.pdf")
                                  .arg(esperado.Identificacion, esperado.Contrato.trimmed())),
            esperado.Identificacion);
        ASSERT_FALSE(texto.isEmpty());
        // The lists must be equal, so a missing garnishment, a foreign one or a changed order each
        // fail. The section's title is then expected exactly when the list has something in it.
        EXPECT_EQ(Embargos(texto), esperado.Embargos);
        EXPECT_EQ(texto.contains(QStringLiteral("DETALLE DE EMBARGOS")), !esperado.Embargos.isEmpty());
    }

    // DocumentosDelPreliminar gathers every preview window that is open, so earlier ones must be
    // closed before the second run. The new engine starts that run without the first one's
    // settings.
    CerrarPreliminares();
    NuevoMotor();
    Correr(false);
    const QStringList documentos = DocumentosDelPreliminar();
    ASSERT_EQ(documentos.size(), static_cast<int>(esperados.size()));
    // Each document of the preview is known by the surnames it prints.
    for (const TDocumentoEsperado& esperado : esperados) {
        SCOPED_TRACE(esperado.Apellidos.toStdString());
        // The search stops at the first document that contains the surnames, so the check needs
        // them to be distinct among the company's contracts.
        const auto propio = std::find_if(documentos.begin(), documentos.end(), [&](const QString& texto) {
            return texto.contains(esperado.Apellidos);
        });
        ASSERT_NE(propio, documentos.end());
        EXPECT_EQ(Embargos(*propio), esperado.Embargos);
        EXPECT_EQ(propio->contains(QStringLiteral("DETALLE DE EMBARGOS")), !esperado.Embargos.isEmpty());
    }
}

TEST_F(ProseLayoutTest, SwitchedOffSectionsDoNotPrint)
{
    // The first run has the bases switch on and shows that the section does print. Without it, the
    // absence checked later would prove nothing.
    Correr(false);
    const int documentos = static_cast<int>(Esperados().size());
    const QStringList conTodo = DocumentosDelPreliminar();
    ASSERT_EQ(conTodo.size(), documentos);
    EXPECT_TRUE(conTodo[0].contains(QStringLiteral("BASES DE LIQUIDACIÓN")));
    EXPECT_TRUE(conTodo[0].contains(QStringLiteral("Salario Promedio Cesantías:")));

    CerrarPreliminares();
    NuevoMotor();
    // This run is prepared by hand because Correr would turn the bases and the annex on. It reuses
    // the header picture that the first run saved in the same folder.
    PrepararCorrida(0, 2, Tarvo, false);
    Engine().gStTarvo = QStringLiteral("S");
    Engine().gStRutEncabezado = FCarpeta.filePath(QStringLiteral("encabezado.png"));
    Engine().GeneraReporte();
    const QStringList sinBases = DocumentosDelPreliminar();
    ASSERT_EQ(sinBases.size(), documentos);
    EXPECT_FALSE(sinBases[0].contains(QStringLiteral("BASES DE LIQUIDACIÓN")));
    EXPECT_FALSE(sinBases[0].contains(QStringLiteral("FUNDAMENTO")));
    // The notification must still be there, which shows that the document was printed and lost
    // just the sections that were switched off.
    EXPECT_TRUE(sinBases[0].contains(QStringLiteral("Notificación Personal")));
}

} // namespace
