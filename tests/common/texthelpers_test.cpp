/*
 * Runs tables of named cases through the conversions between QString and fixed-size GBK fields and
 * through the Base64 decoder, then checks date stamps directly. A case carries its input, the
 * expected return value and the expected output, and one parameterized body per function compares
 * them. Output strings start as "old" and the byte buffer starts filled, so a result that was
 * never written cannot pass as an empty one.
 */
#include "common/TextHelpers.h"

#include <QByteArray>
#include <cstring>
#include <ostream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The explicit length keeps zero bytes inside and at the end of the field; a length taken from the
// C string would stop at the first one.
QByteArray Field(const char* bytes, int n) { return QByteArray(bytes, n); }

struct WideToGbkCase
{
    const char* name;
    QString text;
    // Bytes of encoded text without the padding, or 0 when the text had to be cut.
    int result;
    QByteArray bytes; // the whole 8-byte destination afterwards
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of a raw
// dump of the object.
void PrintTo(const WideToGbkCase& c, std::ostream* os) { *os << c.name; }

class WideToGbkCut : public ::testing::TestWithParam<WideToGbkCase>
{};

TEST_P(WideToGbkCut, WritesWholeCharactersAndZeroPads)
{
    const WideToGbkCase& c = GetParam();
    char dest[8];
    // The nonzero fill makes an unwritten tail byte show up: "AB" must leave 41 42 and then six
    // bytes of 00.
    std::memset(dest, 0xCC, sizeof dest);
    EXPECT_EQ(WideToGbk(8, dest, c.text), c.result);
    EXPECT_EQ(QByteArray(dest, 8).toHex(), c.bytes.toHex());
}

// Five Chinese characters need 10 bytes, so four are written and 0 is returned. "A" plus four
// needs 9: after A and three characters 7 bytes are used, and the last stays zero because half a
// character may not be written. Empty text returns 0 too, so 0 alone does not prove a cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, WideToGbkCut,
    ::testing::Values(
        WideToGbkCase{"ThreeChinese", QString::fromUtf8("中文字"), 6, Field("\xD6\xD0\xCE\xC4\xD7\xD6\0\0", 8)},
        WideToGbkCase{"FourChineseFillExactly", QString::fromUtf8("中文字符"), 8,
                      Field("\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB", 8)},
        WideToGbkCase{"FiveChineseCutToFour", QString::fromUtf8("一二三四五"), 0,
                      Field("\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4", 8)},
        WideToGbkCase{"AsciiThenFourChineseNeverSplitsACharacter", QString::fromUtf8("A中文字符"), 0,
                      Field("A\xD6\xD0\xCE\xC4\xD7\xD6\0", 8)},
        WideToGbkCase{"Empty", QString(), 0, Field("\0\0\0\0\0\0\0\0", 8)},
        WideToGbkCase{"Ascii", QStringLiteral("AB"), 2, Field("AB\0\0\0\0\0\0", 8)},
        WideToGbkCase{"UnencodableBecomesQuestionMark", QString::fromUtf8("กA"), 2, Field("?A\0\0\0\0\0\0", 8)},
        WideToGbkCase{"TextEndsAtNul", QString::fromUtf16(u"A\0B", 3), 1, Field("A\0\0\0\0\0\0\0", 8)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WideToGbk, UnwritableDestinationIsAnInvalidArgument)
{
    EXPECT_THROW(WideToGbk(8, static_cast<char*>(nullptr), QStringLiteral("A")), std::invalid_argument);
    // A negative size is refused, while size 0 accepts a null destination because there is nothing
    // to write.
    EXPECT_THROW(WideToGbk(-1, static_cast<char*>(nullptr), QStringLiteral("A")), std::invalid_argument);
    EXPECT_EQ(WideToGbk(0, static_cast<char*>(nullptr), QStringLiteral("A")), 0);
}

struct GbkToWideCase
{
    const char* name;
    QByteArray bytes;
    QString text;
    // Counts converted characters over the whole field, zeros included, so it can exceed the
    // length of text.
    int result;
};

void PrintTo(const GbkToWideCase& c, std::ostream* os) { *os << c.name; }

class GbkToWideField : public ::testing::TestWithParam<GbkToWideCase>
{};

TEST_P(GbkToWideField, ConvertsUpToTheFirstNul)
{
    const GbkToWideCase& c = GetParam();
    QString out = QStringLiteral("old");
    EXPECT_EQ(GbkToWide(static_cast<int>(c.bytes.size()), c.bytes.constData(), out), c.result);
    EXPECT_EQ(out, c.text);
    // The convenience form must give the same text as GbkToWide for the same bytes.
    EXPECT_EQ(GbkFieldToString(c.bytes.constData(), static_cast<int>(c.bytes.size())), c.text);
}

// "AB" with six zeros returns 8 although the text has 2 characters. A bad trail byte is kept: 81
// 20 43 gives a replacement character, a space and C. A lead byte with nothing after it is
// dropped, so AB D6 returns 2. The literals are split after a hex escape where the next letter
// would otherwise be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, GbkToWideField,
    ::testing::Values(
        GbkToWideCase{"AsciiZeroPadded", Field("AB\0\0\0\0\0\0", 8), QStringLiteral("AB"), 8},
        GbkToWideCase{"FullFieldWithoutTerminator", Field("\xD6\xD0\xCE\xC4\xD7\xD6\xB7\xFB", 8),
                      QString::fromUtf8("中文字符"), 4},
        GbkToWideCase{"InvalidSingleByte", Field("A\xFF" "B", 3), QString::fromUtf8("A\xEF\xBF\xBD" "B"), 3},
        GbkToWideCase{"InvalidTrailByte", Field("\x81\x20" "C", 3), QString::fromUtf8("\xEF\xBF\xBD C"), 3},
        GbkToWideCase{"DanglingLeadByteAtTheEnd", Field("AB\xD6", 3), QStringLiteral("AB"), 2},
        GbkToWideCase{"DanglingLeadByteBeforeNul", Field("A\xD6\0\0", 4), QStringLiteral("A"), 3},
        GbkToWideCase{"TextAfterTheNulIsNotPartOfTheField", Field("A\0" "BC", 4), QStringLiteral("A"), 4},
        GbkToWideCase{"AllZero", Field("\0\0\0\0", 4), QString(), 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GbkToWide, EmptyAndMissingFields)
{
    QString out = QStringLiteral("old");
    EXPECT_EQ(GbkToWide(0, nullptr, out), 0);
    EXPECT_TRUE(out.isEmpty());
    // Null is accepted only with length 0 here, whereas GbkFieldToString turns a null field into
    // an empty string.
    EXPECT_THROW(GbkToWide(4, nullptr, out), std::invalid_argument);
    EXPECT_EQ(GbkFieldToString(static_cast<const char*>(nullptr), 8), QString());
    EXPECT_EQ(GbkFieldToString("AB", 0), QString());
}

struct Base64Case
{
    const char* name;
    QString text;
    // Decoded bytes, not characters, or -1 for malformed input.
    int result;
    QString decoded;
};

void PrintTo(const Base64Case& c, std::ostream* os) { *os << c.name; }

class Base64Decode : public ::testing::TestWithParam<Base64Case>
{};

TEST_P(Base64Decode, Decodes)
{
    const Base64Case& c = GetParam();
    QString out = QStringLiteral("old");
    EXPECT_EQ(Base64DecodeString(c.text, out), c.result);
    EXPECT_EQ(out, c.decoded);
}

// "QQBC" decodes to 41 00 42: the result is 3, but the text ends at the zero byte. Padding does
// not end the input, so "QQ==QUJD" gives 1 + 3 = 4 bytes. A line break or space does end it,
// without an error. On -1 the groups decoded before the bad one stay in the output, so callers
// must check the result and not just the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64Decode,
    ::testing::Values(
        Base64Case{"FullGroup", QStringLiteral("QUJD"), 3, QStringLiteral("ABC")},
        Base64Case{"StopsAtZeroByte", QStringLiteral("QQBC"), 3, QStringLiteral("A")},
        Base64Case{"OnlyZeroBytes", QStringLiteral("AAAA"), 3, QString()},
        Base64Case{"OnePadding", QStringLiteral("QUI="), 2, QStringLiteral("AB")},
        Base64Case{"TwoPaddings", QStringLiteral("QQ=="), 1, QStringLiteral("A")},
        Base64Case{"Empty", QString(), 0, QString()},
        Base64Case{"AlphabetAfterPadding", QStringLiteral("QU=I"), -1, QString()},
        Base64Case{"MalformedKeepsEarlierGroups", QStringLiteral("QUJDQU=I"), -1, QStringLiteral("ABC")},
        Base64Case{"ThreePaddings", QStringLiteral("Q==="), -1, QString()},
        Base64Case{"FourPaddings", QStringLiteral("===="), -1, QString()},
        Base64Case{"ShortLastGroup", QStringLiteral("QUJDRA"), -1, QStringLiteral("ABC")},
        Base64Case{"StopsAtLineBreak", QStringLiteral("QUJD\nREVG"), 3, QStringLiteral("ABC")},
        Base64Case{"StopsAtSpace", QStringLiteral("QUJD REVG"), 3, QStringLiteral("ABC")},
        Base64Case{"GroupsAfterPaddedGroup", QStringLiteral("QQ==QUJD"), 4, QStringLiteral("AABC")},
        Base64Case{"CodePage936Text", QStringLiteral("1tDOxA=="), 4, QString::fromUtf8("中文")},
        Base64Case{"TextEndsAtZeroByte", QStringLiteral("QQBC"), 3, QStringLiteral("A")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DateStamp, YearMonthDayWithoutSeparators)
{
    EXPECT_EQ(FormatDateStamp(QDate(2026, 3, 5)), QStringLiteral("20260305"));
    EXPECT_EQ(FormatDateStamp(QDate(2026, 12, 31)), QStringLiteral("20261231"));
    // An invalid date yields five zeros, not an empty string and not the usual eight digits.
    EXPECT_EQ(FormatDateStamp(QDate()), QStringLiteral("00000"));
}

} // namespace
