// The control strip: the codes each column accepts, the texts that name its cells and the rubber
// column as the rubber layer shows it.
#include "document/ControlStrip.h"

#include "tests/document/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using viewtest::CStringTableScope;

TEST(ControlStrip, CodesEachColumnAccepts)
{
    struct Case
    {
        int code;
        int column;
        int machineType;
        int id;
    };
    const Case cases[] = {
        {3, stripcol::kSpeed, 0, 0},    {4, stripcol::kSpeed, 0, 167},  {-1, stripcol::kSpeed, 0, 167},
        {1, stripcol::kBlow, 0, 0},     {2, stripcol::kBlow, 0, 166},   {2, stripcol::kKnife1, 0, 166},
        {2, stripcol::kKnife2, 0, 166}, {1, stripcol::kAirDoor, 0, 0},  {2, stripcol::kAirDoor, 0, 166},
        {3, stripcol::kRubber, 0, 0},   {4, stripcol::kRubber, 0, 741}, {-1, stripcol::kRubber, 0, 741},
        // The additional feed by machine type.
        {4, stripcol::kFeed2, 14, 0},   {5, stripcol::kFeed2, 24, 271}, {4, stripcol::kFeed2, 4, 271},
        {3, stripcol::kFeed2, 52, 0},   {-1, stripcol::kFeed2, 30, 271}, {200, stripcol::kFeed2, 7, 0},
        {-1, stripcol::kFeed2, 7, 0},
        // Columns of machine type 16 beyond the named ones take anything.
        {9, 7, 16, 0},                  {-1, 32, 16, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckStripValue(c.code, c.column, c.machineType), c.id)
            << "code " << c.code << " column " << c.column << " type " << c.machineType;
}

TEST(ControlStrip, CellTexts)
{
    struct Case
    {
        int col;
        int row;
        int value;
        int last;
        const char* text;
    };
    {
        CStringTableScope strings("CHS", {"document", "document-views"});
        const Case cases[] = {
            {stripcol::kBlow, 11, 1, 6, "12行,吹气 开"},
            {stripcol::kSpeed, 0, 0, 6, "1行,速度"},
            {stripcol::kSpeed, 0, 3, 6, "1行,高速"},
            {stripcol::kKnife1, 4, 0, 6, "5行,毛刀1 关"},
            {stripcol::kAirDoor, 0, 1, 6, "1行,风门 开"},
            {stripcol::kRubber, 2, 0, 6, "3行,橡筋"},
            {stripcol::kRubber, 2, 2, 6, "3行,橡筋2"},
            {stripcol::kFeed2, 0, 3, 6, "1行,附吃3"},
            // A code the column has no state for is shown as the code, not as a state.
            {stripcol::kBlow, 0, 2, 6, "1行,吹气 2"},
            {stripcol::kSpeed, 0, 9, 6, "1行,速度 9"},
            // Columns without a name, and columns the machine lacks.
            {7, 0, 1, 32, "1行"},
            {stripcol::kFeed2, 0, 1, 5, ""},
            {-1, 0, 1, 6, ""},
        };
        for (const Case& c : cases)
            EXPECT_EQ(GetStripCellText(c.col, c.row, c.value, c.last), QString::fromUtf8(c.text)) << c.text;
    }
    // Without the texts the English names stand in.
    CStringTableScope none("CHS", {});
    const Case fallbacks[] = {
        {stripcol::kBlow, 11, 1, 6, "12,Blow On"},    {stripcol::kSpeed, 0, 2, 6, "1,Medium"},
        {stripcol::kKnife2, 0, 0, 6, "1,PH-2 Off"},   {stripcol::kAirDoor, 0, 0, 6, "1,Air Door Off"},
        {stripcol::kRubber, 0, 1, 6, "1,Rubber1"},    {stripcol::kFeed2, 0, 0, 6, "1,Feed-2"},
    };
    for (const Case& c : fallbacks)
        EXPECT_EQ(GetStripCellText(c.col, c.row, c.value, c.last), QString::fromUtf8(c.text)) << c.text;
}

TEST(ControlStrip, EveryViewTextIsInBothLanguages)
{
    for (const char* language : {"CHS", "ENU"}) {
        CStringTableScope strings(language, {"document-views"});
        for (UINT id : {166u, 167u, 741u, 271u, 169u, 619u, 172u, 170u, 171u, 740u, 192u, 179u, 524u, 590u})
            EXPECT_FALSE(LoadResString(id).isEmpty()) << language << " " << id;
        QStringList states = LoadResString(619).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(states.size(), 2) << language;
        EXPECT_EQ(LoadResString(169).split(QLatin1Char('\n')).size(), 4) << language;
    }
    CStringTableScope chs("CHS", {"document-views"});
    EXPECT_EQ(LoadResString(167),
              QString::fromUtf8("速度设置: \n低速为1号红色;\n中速为2号绿色;\n高速为3号蓝色;\n不设置为默认0号白色;"));
}

TEST(ControlStrip, RubberColumnFromTheRubberLayer)
{
    CCellLayer rubber(5, 4, 0);
    rubber.Set(4, 1, 2); // course 1 holds rubber at its last needle
    for (int x = 0; x < 5; ++x)
        rubber.Set(x, 3, 3);
    EXPECT_EQ(DerivedRubberValue(&rubber, 0, 0), 0);
    EXPECT_EQ(DerivedRubberValue(&rubber, 0, 1), 1);
    EXPECT_EQ(DerivedRubberValue(&rubber, 0, 3), 1);
    EXPECT_EQ(DerivedRubberValue(&rubber, 3, 3), 0); // all background of another colour
    EXPECT_EQ(DerivedRubberValue(&rubber, 0, 4), 0); // beyond the layer
    EXPECT_EQ(DerivedRubberValue(&rubber, 0, -1), 0);
    EXPECT_EQ(DerivedRubberValue(nullptr, 0, 1), 0);
}

} // namespace
