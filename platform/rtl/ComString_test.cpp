/*
 * Sends texts through the allocator and back, then tries null and a plain wide text.
 */
#include "platform/rtl/ComString.h"

#include <gtest/gtest.h>

namespace {

TEST(ComString, KeepsTheWholeTextWithItsLength)
{
    // The explicit length 3 keeps the zero inside the last text; without it fromUtf16 would stop
    // after the a.
    const QString cases[] = {QString(), QStringLiteral("VNmFespoBD.VNmFespo"), QStringLiteral("año ñandú"),
                             QString::fromUtf16(u"a\0b", 3)};
    for (const QString& text : cases) {
        rtl::TComString copy = rtl::SysAllocString(text);
        EXPECT_EQ(rtl::SysStringLen(copy), static_cast<std::uint32_t>(text.size())) << text.toStdString();
        EXPECT_EQ(rtl::FromComString(copy), text);
        EXPECT_EQ(copy[text.size()], u'\0') << "zero-terminated for readers of plain wide texts";
        rtl::SysFreeString(copy);
    }
}

TEST(ComString, NullIsTheEmptyText)
{
    EXPECT_EQ(rtl::SysStringLen(nullptr), 0u);
    EXPECT_TRUE(rtl::FromComString(nullptr).isEmpty());
    EXPECT_TRUE(rtl::FromWideText(nullptr).isEmpty());
    rtl::SysFreeString(nullptr);
}

TEST(ComString, WideTextStopsAtTheFirstZero)
{
    // The x after the zero must not reach the result, since this reader has no count to go by.
    EXPECT_EQ(rtl::FromWideText(u"12;30/06/2025\0x"), QStringLiteral("12;30/06/2025"));
}

} // namespace
