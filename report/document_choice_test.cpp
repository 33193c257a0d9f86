/*
 * Table-driven checks of the three functions that choose a run's document and name its PDF files.
 * They need no engine or database, as each function works only from its arguments, apart from the
 * number format settings that IdentificacionEmpleado relies on. Each loop traces its case, so a
 * failure tells which row of the table it belongs to.
 */
#include "platform/rtl/FormatSettings.h"
#include "report/document_choice.h"
#include "testing/QtPrinters.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(DocumentoDeLaCorrida, KindFormatCountryAndSwitchChooseTheLayout)
{
    // The texts are plain pointers so that nullptr can stand for "no document", which an empty
    // text would not tell apart from an empty value.
    struct TCase {
        int Kind;
        int Format;
        int Country;
        bool Tarvo;
        const char* Layout; // nullptr: nothing is produced
        const char* Driver;
        bool SkipEmpty;
        bool Signature;
        TSalidaSinPdf WithoutPdf;
        const char* Prefix;
    };
    using S = TSalidaSinPdf;
    // Several rows pin down which setting wins. With kind 0, format 2, country 12 and the switch
    // on, the country decides and frxReport1 is expected. Country 6 changes the layout only for
    // kind 0: with kind 2 and format 0 it still gets frxRptCesantias. Kind 1 with format 2 gives
    // nothing, even with country 12 and the switch on.
    const std::vector<TCase> cases{
        {0, 0, 1, false, "frxReport", "QryEmpleado", false, true, S::PreliminarOImpresora,
         "Liq_Definitiva_A_"},
        {0, 1, 2, false, "frxReport2", "QryEmpleado", false, true, S::Preliminar, "Liq_Definitiva_B_"},
        {0, 2, 12, true, "frxReport1", "QryEmpleado", false, true, S::Preliminar, "Liq_Definitiva_C_"},
        {0, 2, 1, true, "frxRptTarvo", "cdsReporteTarvo", false, false, S::Preliminar, "Liq_Definitiva_C_"},
        {0, 2, 1, false, nullptr, nullptr, false, false, S::Preliminar, nullptr},
        // Peru always gets its own layout; the file names keep the chosen format's prefix.
        {0, 1, 6, false, "frxRptDefinitivaPe", "QryLocal", true, false, S::Preliminar, "Liq_Definitiva_B_"},
        {0, 2, 6, true, "frxRptDefinitivaPe", "QryLocal", true, false, S::Preliminar, "Liq_Definitiva_C_"},
        {1, 0, 1, false, "frxRptCesantias", "QryLocal", true, false, S::PrepararYPreliminar,
         "Liq_Parcial_A_"},
        {2, 0, 6, false, "frxRptCesantias", "QryLocal", true, false, S::PrepararYPreliminar,
         "Liq_Consignada_A_"},
        {1, 1, 1, false, "frxCesanPar", "QryEmpleado", false, true, S::Preliminar, "_Liq_Parcial_B_"},
        {2, 1, 12, false, "frxCesanPar", "QryEmpleado", false, true, S::Preliminar, "_Liq_Consignada_B_"},
        {1, 2, 12, true, nullptr, nullptr, false, false, S::Preliminar, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.Kind << " format " << c.Format << " country "
                                        << c.Country << " tarvo " << c.Tarvo);
        const std::optional<TDocumentoCorrida> document =
            DocumentoDeLaCorrida(c.Kind, c.Format, c.Country, c.Tarvo);
        // Must stay ahead of the field checks: it proves that a document is there exactly when a
        // layout is expected. The rows without one then leave through the continue, before the
        // optional is dereferenced.
        ASSERT_EQ(document.has_value(), c.Layout != nullptr);
        if (!document)
            continue;
        EXPECT_EQ(document->Reporte, QString::fromLatin1(c.Layout));
        EXPECT_EQ(document->DatosGuia, QString::fromLatin1(c.Driver));
        EXPECT_EQ(document->OmitirSinFilas, c.SkipEmpty);
        EXPECT_EQ(document->ConFirma, c.Signature);
        EXPECT_EQ(document->SinPdf, c.WithoutPdf);
        // Compared as a whole, so the leading underscore of the frxCesanPar files is covered too.
        EXPECT_EQ(document->Prefijo, QString::fromLatin1(c.Prefix));
    }
}

TEST(IdentificacionEmpleado, TextWhereTheCompanyOrTheDocumentAsksForItElseTheCode)
{
    // The settings are shared by the process and supply the thousands separator. Resetting them
    // keeps "1,020,304" independent of whatever another test has set.
    rtl::ResetFormatSettings();
    struct TCase {
        const char* What;
        QString Rel;
        QString Type;
        QString Alnu;
        bool Formatted;
        QString Expected;
    };
    // The numeric code is the same in each case, so only the text, the document type and the
    // company's setting decide. "PA123" comes back trimmed and is not touched by the formatted
    // flag. In the last two rows both reasons for using the text apply, yet there is no text to
    // use, so the code is expected.
    const std::vector<TCase> cases{
        {"numeric company, citizen's card", QStringLiteral("AB-1"), QStringLiteral("C"), QStringLiteral("N"),
         false, QStringLiteral("1020304")},
        {"numeric code formatted", QStringLiteral("AB-1"), QStringLiteral("C"), QStringLiteral("N"), true,
         QStringLiteral("1,020,304")},
        {"passport", QStringLiteral("  PA123  "), QStringLiteral("P"), QStringLiteral("N"), true,
         QStringLiteral("PA123")},
        {"text company", QStringLiteral("X9"), QStringLiteral("C"), QStringLiteral("S"), false,
         QStringLiteral("X9")},
        {"passport without text", QString(), QStringLiteral("P"), QStringLiteral("S"), false,
         QStringLiteral("1020304")},
        {"passport of blanks never gives an empty password", QStringLiteral("   "), QStringLiteral("P"),
         QStringLiteral("S"), false, QStringLiteral("1020304")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(IdentificacionEmpleado(1020304.0, c.Rel, c.Type, c.Alnu, c.Formatted), c.Expected);
    }
}

TEST(ArchivoPdfEmpleado, NamesTheFileInsideTheFolderWhateverTheValues)
{
    const QString folder = QStringLiteral("/datos/pdf");
    struct TCase {
        QString Identification;
        QString Contract;
        QString Name;
    };
    // The first row shows that the contract's outer blanks are dropped rather than turned into
    // underscores. In the others the slash, backslash and colon are replaced, while dots and
    // accented letters stay.
    const std::vector<TCase> cases{
        {QStringLiteral("1020304"), QStringLiteral("  C-01 "),
         QStringLiteral("Liq_Definitiva_A_1020304_C-01.pdf")},
        {QStringLiteral("../../etc/x"), QStringLiteral("1"),
         QStringLiteral("Liq_Definitiva_A_.._.._etc_x_1.pdf")},
        {QStringLiteral("PA\\123"), QStringLiteral("a/b"), QStringLiteral("Liq_Definitiva_A_PA_123_a_b.pdf")},
        {QStringLiteral("Núñez"), QStringLiteral("7:8"), QStringLiteral("Liq_Definitiva_A_Núñez_7_8.pdf")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Identification.toStdString());
        const QString file =
            ArchivoPdfEmpleado(folder, QStringLiteral("Liq_Definitiva_A_"), c.Identification, c.Contract);
        EXPECT_EQ(file, folder + u'/' + c.Name);
        // cleanPath resolves any ".." that still acts as a folder step, and section drops the last
        // part, the file name. What remains equals the folder only if the name added no step of
        // its own.
        EXPECT_EQ(QDir::cleanPath(file).section(u'/', 0, -2), folder) << "the file stays in the folder";
    }
    // A folder that already ends in a slash must not produce a double one.
    EXPECT_EQ(
        ArchivoPdfEmpleado(folder + u'/', QStringLiteral("P_"), QStringLiteral("1"), QStringLiteral("2")),
        folder + QStringLiteral("/P_1_2.pdf"));
}

} // namespace
