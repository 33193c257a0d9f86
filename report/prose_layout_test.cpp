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

namespace {

constexpr int Tarvo = 6;

constexpr double Muestra = 1010003598;

class ProseLayoutTest : public engine_testing::RunTest {
protected:
    void SetUp() override
    {
        RunTest::SetUp();
        FDb = std::make_unique<data::TSqliteDatabase>(Demo().DatabasePath());
    }
    void TearDown() override
    {
        for (double copia : FCopias)
            for (const QString& tabla : TablasDeEmpleado())
                Ejecutar(QStringLiteral("DELETE FROM %1 WHERE COD_EMPR = 6 AND COD_EMPL = %2")
                             .arg(tabla, QString::number(copia, 'f', 0)));
        FDb.reset();
        RunTest::TearDown();
    }

    void Ejecutar(const QString& sql)
    {
        FDb->Execute(sql, [](const QString&) { return rtl::Variant(); });
    }

    static rtl::Variant SinParametros(const QString&) { return rtl::Variant(); }

    // The columns of a table, as a read of none of its rows gives them.
    QStringList Columnas(const QString& tabla) const
    {
        QStringList nombres;
        for (const data::TFieldDef& campo :
             FDb->Query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(tabla), SinParametros).Fields)
            nombres << campo.Name.toUpper();
        return nombres;
    }

    // The tables that hold rows of a company's employees.
    QStringList TablasDeEmpleado() const
    {
        QStringList tablas;
        for (const auto& fila :
             FDb->Query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), SinParametros)
                 .Rows) {
            const QStringList columnas = Columnas(fila[0].ToString());
            if (columnas.contains(QStringLiteral("COD_EMPL")) &&
                columnas.contains(QStringLiteral("COD_EMPR")))
                tablas << fila[0].ToString();
        }
        return tablas;
    }

    // Another employee of the company with the showcase's contract, rows and all, whose garnishment lines
    // carry the garnishment number given (0: the lines are left out).
    void CopiarMuestra(double codigo, int embargo)
    {
        FCopias.push_back(codigo);
        for (const QString& tabla : TablasDeEmpleado()) {
            QStringList nombres, valores;
            for (const QString& nombre : Columnas(tabla)) {
                nombres << nombre;
                valores << (nombre.compare(u"COD_EMPL", Qt::CaseInsensitive) == 0
                                ? QString::number(codigo, 'f', 0)
                                : nombre);
            }
            Ejecutar(
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE COD_EMPR = 6 AND COD_EMPL = %4")
                    .arg(tabla, nombres.join(u','), valores.join(u','), QString::number(Muestra, 'f', 0)));
        }
        const QString lineas = QStringLiteral("COD_EMPR = 6 AND COD_EMPL = %1 AND SEC_CONC = 1")
                                   .arg(QString::number(codigo, 'f', 0));
        for (const char* tabla : {"NM_PRENO", "NM_ACUMU"})
            Ejecutar(embargo == 0
                         ? QStringLiteral("DELETE FROM %1 WHERE %2").arg(QString::fromLatin1(tabla), lineas)
                         : QStringLiteral("UPDATE %1 SET SEC_CONC = %3 WHERE %2")
                               .arg(QString::fromLatin1(tabla), lineas)
                               .arg(embargo));
    }

    // The text of each document of the preview, in order: a document begins at its title.
    static QStringList DocumentosDelPreliminar()
    {
        QStringList documentos;
        for (QWidget* ventana : QApplication::topLevelWidgets())
            if (auto* preliminar = dynamic_cast<reporting::TPreviewWindow*>(ventana))
                for (const reporting::TPreparedPage& pagina : preliminar->Report().Pages)
                    for (const reporting::TPageObject& objeto : pagina.Objects) {
                        if (objeto.Name == QStringLiteral("TituloLiquidacion"))
                            documentos << QString();
                        if (!documentos.isEmpty())
                            documentos.back() += objeto.Text + u' ';
                    }
        return documentos;
    }

    // The garnishment headings of a document's text.
    static QStringList Embargos(const QString& texto)
    {
        QStringList encontrados;
        for (const char16_t* embargo : {u"EMBARGO JUDICIAL - (1)", u"EMBARGO JUDICIAL - (2)"})
            if (texto.contains(QString::fromUtf16(embargo)))
                encontrados << QString::fromUtf16(embargo);
        return encontrados;
    }

    std::unique_ptr<data::TSqliteDatabase> FDb;
    std::vector<double> FCopias;

    // A definitive format-C run of the company with its header picture, to PDF files or the preview.
    void Correr(bool pdf)
    {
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
    const QStringList archivos = Archivos();
    ASSERT_EQ(archivos.size(), 1) << Errores().join(u'\n').toStdString();
    const QString archivo = archivos.front();
    ASSERT_TRUE(archivo.startsWith(QStringLiteral("Liq_Definitiva_C_")));
    const QString identificacion = archivo.mid(17).section(u'_', 0, 0);
    const QString texto = testing_support::PdfText(FCarpeta.filePath(archivo), identificacion);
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
    CopiarMuestra(1010900001, 2);
    CopiarMuestra(1010900002, 0);
    const QStringList esperados[] = {
        {QStringLiteral("EMBARGO JUDICIAL - (1)")}, {QStringLiteral("EMBARGO JUDICIAL - (2)")}, {}};
    const double codigos[] = {Muestra, 1010900001, 1010900002};

    Correr(true);
    ASSERT_EQ(Archivos().size(), 3u) << Errores().join(u'\n').toStdString();
    for (int i = 0; i < 3; ++i) {
        const QString identificacion = QString::number(codigos[i], 'f', 0);
        const QString texto = testing_support::PdfText(
            FCarpeta.filePath(QStringLiteral("Liq_Definitiva_C_%1_000003.pdf").arg(identificacion)),
            identificacion);
        ASSERT_FALSE(texto.isEmpty()) << identificacion.toStdString();
        EXPECT_EQ(Embargos(texto), esperados[i]) << identificacion.toStdString();
        EXPECT_EQ(texto.contains(QStringLiteral("DETALLE DE EMBARGOS")), !esperados[i].isEmpty());
    }

    CerrarPreliminares();
    NuevoMotor();
    Correr(false);
    const QStringList documentos = DocumentosDelPreliminar();
    ASSERT_EQ(documentos.size(), 3);
    // The preview lists the contracts in the order of the run, the showcase first.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Embargos(documentos[i]), esperados[i]) << i;
        EXPECT_EQ(documentos[i].contains(QStringLiteral("DETALLE DE EMBARGOS")), !esperados[i].isEmpty())
            << i;
    }
}

TEST_F(ProseLayoutTest, SwitchedOffSectionsDoNotPrint)
{
    Correr(false);
    const QStringList conTodo = DocumentosDelPreliminar();
    ASSERT_EQ(conTodo.size(), 1);
    EXPECT_TRUE(conTodo[0].contains(QStringLiteral("BASES DE LIQUIDACIÓN")));
    EXPECT_TRUE(conTodo[0].contains(QStringLiteral("Salario Promedio Cesantías:")));

    CerrarPreliminares();
    NuevoMotor();
    PrepararCorrida(0, 2, Tarvo, false);
    Engine().gStTarvo = QStringLiteral("S");
    Engine().gStRutEncabezado = FCarpeta.filePath(QStringLiteral("encabezado.png"));
    Engine().GeneraReporte();
    const QStringList sinBases = DocumentosDelPreliminar();
    ASSERT_EQ(sinBases.size(), 1);
    EXPECT_FALSE(sinBases[0].contains(QStringLiteral("BASES DE LIQUIDACIÓN")));
    EXPECT_FALSE(sinBases[0].contains(QStringLiteral("FUNDAMENTO")));
    EXPECT_TRUE(sinBases[0].contains(QStringLiteral("Notificación Personal")));
}

} // namespace
