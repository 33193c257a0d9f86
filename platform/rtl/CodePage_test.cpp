/*
 * Checks the code page encoder against a table of texts and their exact expected bytes, covering
 * both code pages, replaced characters and empty text.
 */
#include "platform/rtl/CodePage.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using rtl::TCodePage;

TEST(CodePageTest, EncodesEachCharacterInItsCodePageAndMarksWhatItLacks)
{
    struct Case {
        QString Text;
        TCodePage CodePage;
        QByteArray Expected;
    };
    // The literals are split because a hex escape takes in every hex digit that follows, and the
    // "a" of "and" is one.
    const std::vector<Case> cases{
        {QStringLiteral("Ñandú"), TCodePage::Windows1252,
         QByteArray("\xD1"
                    "and\xFA")},
        {QStringLiteral("€ – 5"), TCodePage::Windows1252, QByteArray("\x80 \x96 5")},
        {QStringLiteral("Ñandú"), TCodePage::Ibm850,
         QByteArray("\xA5"
                    "and\xA3")},
        // The euro sign is missing from 850; a character outside the basic plane takes one "?".
        {QStringLiteral("€1"), TCodePage::Ibm850, QByteArray("?1")},
        {QStringLiteral("a\U0001F600b"), TCodePage::Windows1252, QByteArray("a?b")},
        {QString(), TCodePage::Windows1252, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Compared as hex so that a failure shows readable byte values.
        EXPECT_EQ(rtl::EncodeCodePage(c.Text, c.CodePage).toHex(), c.Expected.toHex());
    }
}

} // namespace
