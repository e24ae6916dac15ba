/*
 * Feeds hand-made pattern data to three checks and compares both the return code and the exact
 * text they report. The two validators return 1 with an empty or untouched text when all is in
 * range, and 0 with one line per fault otherwise; the third sorts a start value into class 0, 1 or
 * 255. The string table is passed in, so missing names can be tried too.
 */
#include "chain/PatternChecks.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

using namespace chaintest;

namespace {

// Packs one entry: feeder in bits 0-3, in from bit 4, out from bit 14, loops from bit 24. The
// ten-bit masks let a faulty 513 or 600 through intact, so the check sees it.
DWORD HeelEntry(unsigned feeder, unsigned in, unsigned out, unsigned loops = 0)
{
    return (feeder & 0xF) | ((in & 0x3FF) << 4) | ((out & 0x3FF) << 14) | (loops << 24);
}

} // namespace

TEST(PatternChecks, HeelColourChange)
{
    DWORD entries[4][4] = {};
    BYTE starts[4] = {0, 0, 0, 99};
    QString text = QStringLiteral("kept");
    // Every field sits exactly on its limit, as does the start 99, so nothing may be reported.
    entries[2][3] = HeelEntry(8, 512, 512, 255);
    EXPECT_EQ(ValidateMainYarnColor(entries, text, starts, Strings()), 1);
    EXPECT_EQ(text, QStringLiteral("kept"));

    // Only the first field out of range of an entry is reported; methods count from 0.
    entries[0][0] = HeelEntry(9, 600, 0);
    entries[1][2] = HeelEntry(0, 513, 600);
    entries[3][1] = HeelEntry(0, 0, 513);
    starts[2] = 100;
    EXPECT_EQ(ValidateMainYarnColor(entries, text, starts, Strings()), 0);
    EXPECT_EQ(text, U("袜跟换色方法0的第1行,主梭不可超出8.\n"
                      "袜跟换色方法1的第3行,IN不可超出512.\n"
                      "袜跟换色方法2,起始圈不可超出99.\n"
                      "袜跟换色方法3的第2行,OUT不可超出512.\n"));

    // Without the field names the detail is a space.
    CStringTable strings = Strings();
    strings.Set(695, QStringLiteral("only"));
    EXPECT_EQ(ValidateMainYarnColor(entries, text, starts, strings), 0);
    EXPECT_TRUE(text.startsWith(U("袜跟换色方法0的第1行, .\n"))) << text.toStdString();
}

TEST(PatternChecks, TuckPressLoops)
{
    struct Case
    {
        WORD tuck, press;
        const char* text;
    };
    const Case cases[] = {
        {150, 201, "挑揿循环方法0的右设置,揿针不可超出200.\n"},
        {201, 300, "挑揿循环方法0的右设置,挑针不可超出200.\n"},
        {200, 200, ""},
    };
    for (const Case& c : cases) {
        WORD sides[4][2][2] = {};
        sides[0][1][0] = c.tuck;
        sides[0][1][1] = c.press;
        QString text;
        const int ok = ValidateTiaoQingLoops(sides, text, 200, Strings());
        EXPECT_EQ(ok, *c.text ? 0 : 1);
        EXPECT_EQ(text, U(c.text));
    }

    // Method 3 is filled before method 1, yet the lines come in method order.
    WORD sides[4][2][2] = {};
    sides[3][0][0] = 31;
    sides[1][0][1] = 31;
    QString text;
    EXPECT_EQ(ValidateTiaoQingLoops(sides, text, 30, Strings()), 0);
    EXPECT_EQ(text, U("挑揿循环方法1的左设置,揿针不可超出30.\n挑揿循环方法3的左设置,挑针不可超出30.\n"));
    EXPECT_EQ(ValidateTiaoQingLoops(sides, text, 30, CStringTable()), 0);
    EXPECT_EQ(text, QStringLiteral(".\n.\n"));
}

TEST(PatternChecks, PatternStartClass)
{
    const struct
    {
        // A value from 1 up to the height gives 1, and 0 with height 0 gives 0.
        int height, value, cls;
    } cases[] = {{0, 0, 0}, {0, 1, 255}, {10, 1, 1}, {10, 10, 1}, {10, 11, 255}, {65535, 65535, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(CPatStartCheck(static_cast<WORD>(c.height)).Classify(c.value), c.cls) << c.height << " " << c.value;
}
