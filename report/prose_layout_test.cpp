// The prose report's documents as a clerk reads them: one password-protected PDF per contract of the
// Tarvo company, with its sections, its own garnishments and its notification.

#include "platform/data/Field.h"
#include "report/run_fixture.h"
#include "testing/PdfText.h"

#include <QDir>
#include <QImage>

namespace {

constexpr int Tarvo = 6;

class ProseLayoutTest : public engine_testing::RunTest {
protected:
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
    qputenv("PROSE_PDF_KEEP", FCarpeta.filePath(archivo).toUtf8());
    if (!qEnvironmentVariableIsEmpty("PROSE_PDF_COPY"))
        QFile::copy(FCarpeta.filePath(archivo), qEnvironmentVariable("PROSE_PDF_COPY"));
}

} // namespace
