/*
 * Exercises the error list through its public calls: rows go in through GrabarLogCli and
 * GrabarLogQ2Cli and are read back from the data set's text field. The fixture calls InicLog in
 * its constructor, and the table-driven tests on it call InicLog again for each case so that a
 * single row is left to compare. Two tests build their own module instead: one needs a list that
 * was never started, the other reads report variables, which do not depend on the list.
 */
#include "library/UGnLibre.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"
#include "testing/QtPrinters.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using rtl::Variant;

class RunErrorList : public ::testing::Test {
protected:
    RunErrorList() { FModulo.InicLog(); }

    // Moves the data set's own cursor from the first row to the end, so it must not run while
    // other threads append; the concurrent test calls it after joining them.
    QStringList Filas() const
    {
        QStringList filas;
        data::TClientDataSet& lista = *FModulo.CdsRptErrores();
        for (lista.First(); !lista.Eof(); lista.Next())
            filas << lista.FieldByName(QStringLiteral("TXT_ERRO")).AsString();
        return filas;
    }
    // When the count is not one, the text names the count instead. The comparison then fails with
    // a readable message, and filas[0] is not read from an empty list.
    QString UnicaFila() const
    {
        const QStringList filas = Filas();
        return filas.size() == 1 ? filas[0] : QStringLiteral("<%1 filas>").arg(filas.size());
    }

    // GoogleTest builds a new fixture object for each test, so no rows or flags carry over from
    // one test to the next.
    TDtmGnLibre FModulo;
};

TEST_F(RunErrorList, RowWithCodeWritesTheCodeInBold)
{
    struct Caso {
        const char* nombre;
        Variant codigo;
        QString esperado;
    };
    // A text that reads as a number is rounded like one, while "E-01" is kept as written. Empty
    // and Null differ: Empty counts as 0, Null leaves nothing before the colon.
    const std::vector<Caso> casos = {
        {"numero redondeado", 12.6, QStringLiteral("<b>13:</b>  falla")},
        {"entero", std::int32_t{7}, QStringLiteral("<b>7:</b>  falla")},
        {"texto numerico", QStringLiteral("12.4"), QStringLiteral("<b>12:</b>  falla")},
        {"texto tal cual", QStringLiteral("E-01"), QStringLiteral("<b>E-01:</b>  falla")},
        {"Empty es cero", Variant(), QStringLiteral("<b>0:</b>  falla")},
        {"Null sin codigo", Variant::Null(), QStringLiteral("<b>:</b>  falla")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FModulo.InicLog();
        FModulo.GrabarLogCli(caso.codigo, QStringLiteral("  falla  "));
        EXPECT_EQ(UnicaFila(), caso.esperado);
        EXPECT_TRUE(FModulo.gBoIndErro);
    }
}

TEST_F(RunErrorList, DriverPrefixesAreRemovedBeforeTheTrim)
{
    struct Caso {
        QString mensaje;
        QString esperado;
    };
    // The first case keeps its second bracket because only whole listed prefixes are removed. In
    // the third the prefixes stand in the middle, and the blanks on both sides of them remain,
    // hence the double blanks expected. In the last one only blanks are left after the removal,
    // which the later trim turns into the empty text.
    const std::vector<Caso> casos = {
        {QStringLiteral("[Microsoft][ODBC Driver 17 for SQL Server]Clave duplicada"),
         QStringLiteral("[ODBC Driver 17 for SQL Server]Clave duplicada")},
        {QStringLiteral("[Microsoft][SQL Server Native Client 11.0][SQL Server]Tabla dbo.NM_CONTR bloqueada"),
         QStringLiteral("Tabla NM_CONTR bloqueada")},
        {QStringLiteral("error en DBO.gn_dloge [sql server] y [FireDAC][Phys] fin"),
         QStringLiteral("error en gn_dloge  y  fin")},
        {QStringLiteral(" [ODBC] "), QString()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.mensaje.toStdString());
        FModulo.InicLog();
        FModulo.GrabarLogQ2Cli(caso.mensaje);
        EXPECT_EQ(UnicaFila(), caso.esperado);
    }
}

TEST_F(RunErrorList, TextIsEscapedSoItNeverBecomesMarkup)
{
    FModulo.GrabarLogQ2Cli(QStringLiteral("<i>x</i> & y \"z\""));
    // Here the code carries markup as well as the message. The only real tags expected in the row
    // are the bold pair that GrabarLogCli puts around the code.
    FModulo.GrabarLogCli(QStringLiteral("<b>"), QStringLiteral("</b><script>"));
    EXPECT_EQ(Filas(), QStringList({QStringLiteral("&lt;i&gt;x&lt;/i&gt; &amp; y &quot;z&quot;"),
                                    QStringLiteral("<b>&lt;b&gt;:</b>  &lt;/b&gt;&lt;script&gt;")}));
}

TEST_F(RunErrorList, RowsAreCutTo1024CharactersWithoutSplittingAnEntity)
{
    const QString prefijo = QStringLiteral("<b>5:</b>  ");
    struct Caso {
        const char* nombre;
        QString mensaje;
        QString esperado;
    };
    // The prefix takes 11 characters, which leaves 1013 for the message. In the split case 1011
    // letters put the "&" at index 1022 and its ";" at 1026, so the entity goes and 1022
    // characters remain. In the complete case 1008 letters put the "&" at 1019 and the ";" at
    // 1023, the last index kept, so the entity stays and only "rest" is lost.
    const std::vector<Caso> casos = {
        {"cuenta tras el prefijo", QString(1100, u'x'), prefijo + QString(1024 - prefijo.size(), u'x')},
        {"cabe justo", QString(1024 - prefijo.size(), u'y'), prefijo + QString(1024 - prefijo.size(), u'y')},
        {"entidad partida", QString(1024 - prefijo.size() - 2, u'z') + QStringLiteral("&rest"),
         prefijo + QString(1024 - prefijo.size() - 2, u'z')},
        {"entidad completa", QString(1024 - prefijo.size() - 5, u'w') + QStringLiteral("&rest"),
         prefijo + QString(1024 - prefijo.size() - 5, u'w') + QStringLiteral("&amp;")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        FModulo.InicLog();
        FModulo.GrabarLogCli(5, caso.mensaje);
        EXPECT_EQ(UnicaFila(), caso.esperado);
    }
}

TEST_F(RunErrorList, InicLogTwiceLeavesAnEmptyListAndNoError)
{
    FModulo.GrabarLogQ2Cli(QStringLiteral("uno"));
    FModulo.GrabarLogCli(1, QStringLiteral("dos"));
    // Proves that both recording calls reached the list; otherwise the emptiness checked below
    // would show nothing.
    ASSERT_EQ(Filas().size(), 2);
    data::TClientDataSet* lista = FModulo.CdsRptErrores();
    FModulo.InicLog();
    FModulo.InicLog();
    EXPECT_EQ(FModulo.CdsRptErrores(), lista) << "the list is created once and emptied";
    EXPECT_TRUE(Filas().isEmpty());
    EXPECT_FALSE(FModulo.gBoIndErro);
}

// The append throws because the list does not exist, yet the flag must already be set by then, so
// callers can still tell that an error occurred.
TEST(RunErrorListWithoutInicLog, RecordingStillSetsTheErrorFlag)
{
    TDtmGnLibre modulo;
    EXPECT_THROW(modulo.GrabarLogCli(1, QStringLiteral("x")), rtl::Exception);
    EXPECT_TRUE(modulo.gBoIndErro);
}

// Rows of different threads may interleave freely, but a thread finishes one append before it
// starts the next, so its own numbers must appear in rising order.
TEST_F(RunErrorList, ConcurrentAppendsLoseNothingAndKeepEachThreadsOrder)
{
    constexpr int hilos = 8;
    constexpr int porHilo = 200;
    std::vector<std::thread> trabajadores;
    for (int h = 0; h < hilos; ++h)
        trabajadores.emplace_back([this, h] {
            for (int i = 0; i < porHilo; ++i)
                FModulo.GrabarLogQ2Cli(QStringLiteral("%1:%2").arg(h).arg(i));
        });
    for (std::thread& t : trabajadores)
        t.join();

    const QStringList filas = Filas();
    ASSERT_EQ(filas.size(), hilos * porHilo);
    // Holds, for each thread, the number its next row must carry. A lost, repeated or swapped row
    // breaks the sequence at that point.
    std::vector<int> siguiente(hilos, 0);
    for (const QString& fila : filas) {
        const QStringList partes = fila.split(u':');
        ASSERT_EQ(partes.size(), 2) << fila.toStdString();
        const int h = partes[0].toInt();
        EXPECT_EQ(partes[1].toInt(), siguiente[static_cast<std::size_t>(h)]++) << "hilo " << h;
    }
    EXPECT_TRUE(FModulo.gBoIndErro);
}

TEST(RptErroresGetValue, AnswersTheReportVariablesByExactName)
{
    TDtmGnLibre modulo;
    modulo.gStCodUsua = QStringLiteral("ADMIN");
    modulo.gStCodProg = QStringLiteral("VNmFespo");
    modulo.gStRptDefinicion = QStringLiteral("Liquidaciones");
    struct Caso {
        QString titulo;
        QString variable;
        Variant esperado; // Empty: not answered
    };
    // The title only matters to its own variable. One blank gives the default, whereas the empty
    // text and two blanks come back unchanged. "gstcodusua" differs from a known name in case
    // alone and must be refused.
    const std::vector<Caso> casos = {
        {QStringLiteral(" "), QStringLiteral("gStTituloReporte"), QStringLiteral("Reporte Errores")},
        {QString(), QStringLiteral("gStTituloReporte"), QString()},
        {QStringLiteral("  "), QStringLiteral("gStTituloReporte"), QStringLiteral("  ")},
        {QStringLiteral("Errores"), QStringLiteral("gStTituloReporte"), QStringLiteral("Errores")},
        {QString(), QStringLiteral("gStCodUsua"), QStringLiteral("ADMIN")},
        {QString(), QStringLiteral("gStNomProg"), QStringLiteral("VNmFespo")},
        {QString(), QStringLiteral("gStRptDefinicion"), QStringLiteral("Liquidaciones")},
        {QString(), QStringLiteral("gstcodusua"), Variant()},
        {QString(), QStringLiteral("gStDateFormat"), Variant()},
        {QString(), QStringLiteral("gSmCodEmpr"), Variant()},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.variable.toStdString() + " / '" + caso.titulo.toStdString() + "'");
        modulo.gStTituloRpt = caso.titulo;
        // Starts Empty for each case, so the comparison with esperado also shows that a refused
        // name leaves the value untouched. An empty text is an answer and is not the same as
        // Empty.
        Variant valor;
        EXPECT_EQ(modulo.RptErroresGetValue(caso.variable, valor), !caso.esperado.IsEmpty());
        EXPECT_EQ(valor, caso.esperado);
    }
}

} // namespace
