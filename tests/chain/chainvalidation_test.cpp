#include "chain/ChainValidation.h"
#include "tests/chain/ChainTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace chaintest;

namespace {

// start, leg, leg, end on 200 needles: passes every check.
PatternMainBlock ValidChain()
{
    return MakeChain({0, 5, 5, 12});
}

} // namespace

TEST(ChainValidation, ValidChainPasses)
{
    const PatternMainBlock block = ValidChain();
    ChainFault fault;
    EXPECT_TRUE(ValidateChain(block, fault, 0));
    EXPECT_EQ(fault.errorType, 0);
}

TEST(ChainValidation, ChainRulesInOrder)
{
    struct Case
    {
        const char* name;
        std::function<void(PatternMainBlock&)> change;
        int errorType;
    };
    auto types = [](std::initializer_list<int> typeList) {
        return [list = std::vector<int>(typeList)](PatternMainBlock& b) {
            for (ChainPart& p : b.parts)
                ResetChainPart(p);
            int n = 0;
            for (int t : list)
                b.parts[n++] = MakePart(t);
        };
    };
    const Case cases[] = {
        {"needles 20, no parts, no name",
         [](PatternMainBlock& b) { InitChainBlock(b); SetChainTotalNeedles(b, 20); }, 2},
        {"needles 513", [](PatternMainBlock& b) { SetChainTotalNeedles(b, 513); }, 2},
        {"empty name and no parts", [](PatternMainBlock& b) { InitChainBlock(b); }, 5},
        {"empty name", [](PatternMainBlock& b) { std::memset(b.chainName, 0, sizeof b.chainName); }, 5},
        {"no parts", types({}), 10},
        {"end first, start second", types({12, 0}), 12},
        {"no end part", types({0, 5, 5}), 14},
        {"no end part and two starts", types({0, 0, 5}), 14},
        {"two start parts", types({0, 0, 12}), 13},
        {"blank, start, end", types({14, 0, 12}), 11},
        {"two end parts", types({0, 12, 5, 12}), 15},
        {"ten heel parts running on",
         [&](PatternMainBlock& b) {
             types({0, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 12})(b);
             for (int n = 1; n <= 10; ++n)
                 SetRows(b.parts[n], {Row(1, 0, 7)});
         },
         16},
        {"empty slot inside the chain", [](PatternMainBlock& b) { ResetChainPart(b.parts[1]); }, 7},
    };
    for (const Case& c : cases) {
        PatternMainBlock block = ValidChain();
        c.change(block);
        ChainFault fault;
        EXPECT_FALSE(ValidateChain(block, fault, 0)) << c.name;
        EXPECT_EQ(fault.errorType, c.errorType) << c.name;
    }

    // Nine heel parts running on pass that rule (and the whole check).
    PatternMainBlock block = ValidChain();
    types({0, 6, 6, 6, 6, 6, 6, 6, 6, 6, 12})(block);
    for (int n = 1; n <= 9; ++n)
        SetRows(block.parts[n], {Row(1, 0, 7)});
    ChainFault fault;
    EXPECT_TRUE(ValidateChain(block, fault, 0));

    SetRows(block.parts[10] = MakePart(6), {Row(1, 0, 7)});
    block.parts[11] = MakePart(12);
    EXPECT_FALSE(ValidateChain(block, fault, 0));
    EXPECT_EQ(fault.errorType, 16);
    ASSERT_EQ(fault.heelParts.size(), 10u);
    EXPECT_EQ(fault.heelParts.front(), 1u);
    EXPECT_EQ(fault.heelParts.back(), 10u);
}

TEST(ChainValidation, PartFaults)
{
    struct Case
    {
        const char* name;
        std::function<void(ChainPart&)> change;
        int code, sub, densityNumber;
    };
    const Case cases[] = {
        {"size 0", [](ChainPart& p) { p.size = 0; }, 2, 0, 0},
        {"speed 4", [](ChainPart& p) { p.speed = 4; }, 3, 0, 0},
        {"speed 401", [](ChainPart& p) { p.speed = 401; }, 3, 0, 0},
        {"rubber 101", [](ChainPart& p) { p.rubberStart = 101; }, 4, 0, 0},
        {"rubber end 101 gradual", [](ChainPart& p) { p.rubberStart = 0x85; p.rubberEnd = 101; }, 4, 1, 0},
        {"cylinder density 17", [](ChainPart& p) { p.cylinderDensityStart = 17; }, 5, 0, 1},
        {"edge density end 17 gradual",
         [](ChainPart& p) { p.edgeDensityStart = 0x80; p.edgeDensityEnd = 17; }, 5, 1, 2},
        {"heel centre at the needle count", [](ChainPart& p) { p.partType = 6; p.heelCentre = 200; }, 8, 0, 0},
        {"one CY for two sets", [](ChainPart& p) { p.commandSetCY[0] = 2; p.commandSetCY[3] = 2; }, 12, -1, 0},
        {"CY 9", [](ChainPart& p) { p.commandSetCY[1] = 9; }, 11, 8, 0},
        {"size 5, loops 3 and 3", [](ChainPart& p) { p.size = 5; SetRows(p, {Row(1, 3), Row(2, 3)}); }, 16, 0, 0},
        {"size 1, two rows", [](ChainPart& p) { p.size = 1; SetRows(p, {Row(1), Row(2)}); }, 17, 0, 0},
        {"action 51 in a used row", [](ChainPart& p) { SetRows(p, {Row(51), Row(1)}); }, 15, 0, 0},
    };
    for (const Case& c : cases) {
        PatternMainBlock block = ValidChain();
        c.change(block.parts[1]);
        ChainFault fault;
        EXPECT_FALSE(ValidateChain(block, fault, 0)) << c.name;
        EXPECT_EQ(fault.errorType, 7) << c.name;
        EXPECT_EQ(fault.partIndex, 1) << c.name;
        EXPECT_EQ(fault.partFault.code, c.code) << c.name;
        EXPECT_EQ(fault.partFault.sub, c.sub) << c.name;
        EXPECT_EQ(fault.partFault.densityNumber, c.densityNumber) << c.name;
    }

    // These pass.
    const std::function<void(ChainPart&)> passing[] = {
        [](ChainPart& p) { p.size = 5; SetRows(p, {Row(1, 2), Row(2, 3)}); },
        [](ChainPart& p) { p.rubberStart = 5; p.rubberEnd = 101; }, // end not used without the flag
        [](ChainPart& p) { p.partType = 6; p.heelCentre = 199; p.heelOffset = 255; p.heelExtra = 255; },
        [](ChainPart& p) { p.speed = 5; p.rubberStart = 100; p.cylinderDensityStart = 16; },
    };
    for (const auto& change : passing) {
        PatternMainBlock block = ValidChain();
        change(block.parts[1]);
        ChainFault fault;
        EXPECT_TRUE(ValidateChain(block, fault, 0)) << fault.partFault.code;
    }

    // Without a block the heel centre and command sets are not looked at.
    ChainPart part = MakePart(6);
    part.heelCentre = 5000;
    part.commandSetCY[0] = 9;
    PartFault pf;
    EXPECT_TRUE(ValidateChainPart(pf, part, nullptr, 1, 0));
}

TEST(ChainValidation, CommandFaults)
{
    struct Case
    {
        int code, value;
        bool passes;
        int commandFault, sub;
    };
    const Case cases[] = {
        {17, 80, true, 0, 0}, {17, 81, false, 3, 0}, {28, 30, true, 0, 0}, {28, 31, false, 4, 0},
        {31, 51, false, 6, 0}, {1, 199, true, 0, 0}, {1, 200, false, 2, 0}, {15, 511, true, 0, 0},
    };
    for (const Case& c : cases) {
        PatternMainBlock block = ValidChain();
        ChainPart& leg = block.parts[2];
        leg.commandSetCY[1] = 1;
        leg.commandSets[1][0] = BIT_CMD_UNION::Make(1, 10, 3);
        leg.commandSets[1][2] = BIT_CMD_UNION::Make(c.code, c.value);
        ChainFault fault;
        EXPECT_EQ(ValidateChain(block, fault, 1), c.passes) << c.code << " " << c.value;
        if (c.passes)
            continue;
        EXPECT_EQ(fault.partFault.code, 14);
        EXPECT_EQ(fault.partFault.setNumber, 2);
        EXPECT_EQ(fault.partFault.commandFault, c.commandFault);
        EXPECT_EQ(fault.partFault.sub, 1); // one non-empty row checked before it
    }

    // A set whose CY is 0 is not checked.
    PatternMainBlock block = ValidChain();
    block.parts[1].commandSets[0][0] = BIT_CMD_UNION::Make(17, 500);
    ChainFault fault;
    EXPECT_TRUE(ValidateChain(block, fault, 0));
}

TEST(ChainValidation, ActionFaults)
{
    struct Case
    {
        const char* name;
        std::function<void(tagChainAction&)> change;
        bool heel;
        int kind, number, valveDetail, selectorDetail;
    };
    auto valves = [](tagChainAction& a, std::initializer_list<int> numbers) {
        int i = 0;
        for (int n : numbers)
            a.valves[i++] = static_cast<WORD>(n);
        a.valveCount = static_cast<DWORD>(numbers.size());
    };
    const Case cases[] = {
        {"33 valve rows", [](tagChainAction& a) { a.valveCount = 33; }, false, 1, 0, 0, 0},
        {"row 2 valve 0", [&](tagChainAction& a) { valves(a, {5, 0}); }, false, 3, 2, 1, 0},
        {"row 1 valve 81", [&](tagChainAction& a) { valves(a, {81}); }, false, 3, 1, 1, 0},
        {"heel position -360",
         [&](tagChainAction& a) { valves(a, {5}); SetValvePosition(0x200 | 360, a, 1, true); }, true, 3, 1, 2, 0},
        {"heel position 360",
         [&](tagChainAction& a) { valves(a, {5}); SetValvePosition(360, a, 1, true); }, true, 3, 1, 2, 0},
        {"selector 1 data 21", [](tagChainAction& a) { a.selectors[0].dataIndex = 21; }, false, 4, 1, 0, 1},
        {"selector 6 data 21", [](tagChainAction& a) { a.selectors[5].dataIndex = 21; }, false, 4, 6, 0, 1},
    };
    for (const Case& c : cases) {
        tagChainAction action;
        ResetChainAction(action);
        c.change(action);
        ActionFault fault;
        EXPECT_FALSE(ValidateChainAction(fault, action, c.heel)) << c.name;
        EXPECT_EQ(fault.kind, c.kind) << c.name;
        EXPECT_EQ(fault.number, c.number) << c.name;
        EXPECT_EQ(fault.valveDetail, c.valveDetail) << c.name;
        EXPECT_EQ(fault.selectorDetail, c.selectorDetail) << c.name;
    }

    const std::function<void(tagChainAction&)> passing[] = {
        [&](tagChainAction& a) { valves(a, {5}); SetValvePosition(0x200 | 359, a, 1, true); },
        [&](tagChainAction& a) { valves(a, {80, 1}); },
        [](tagChainAction& a) { a.selectors[6].dataIndex = 200; a.selectors[7].dataIndex = 255; },
        [](tagChainAction& a) { a.valves[5] = 0; a.valveCount = 2; a.valves[0] = 1; a.valves[1] = 2; },
    };
    for (const auto& change : passing) {
        tagChainAction action;
        ResetChainAction(action);
        change(action);
        ActionFault fault;
        EXPECT_TRUE(ValidateChainAction(fault, action, true)) << fault.kind;
    }

    // Position 400 is fine for an ordinary action but not for a heel action.
    tagChainAction action;
    ResetChainAction(action);
    valves(action, {5});
    SetValvePosition(400, action, 1, false);
    ActionFault fault;
    EXPECT_TRUE(ValidateChainAction(fault, action, false));
    EXPECT_FALSE(ValidateChainAction(fault, action, true));
}

TEST(ChainValidation, ActionOfAHeelPartIsCheckedAsHeelAction)
{
    // start, heel (rows 1 then 2: action 2 is the heel action), end.
    PatternMainBlock block = MakeChain({0, 6, 12});
    SetRows(block.parts[1], {Row(1), Row(2)});
    for (int a : {1, 2}) {
        block.actions[a - 1].valves[0] = 3;
        block.actions[a - 1].valveCount = 1;
        SetValvePosition(400, block.actions[a - 1], 1, false);
    }
    ChainFault fault;
    EXPECT_FALSE(ValidateChain(block, fault, 0));
    EXPECT_EQ(fault.partFault.code, 15);
    EXPECT_EQ(fault.partFault.sub, 1);
    EXPECT_EQ(fault.partFault.circleFault.kind, 2);
    EXPECT_EQ(fault.partFault.circleFault.actionIndex, 1);
    EXPECT_EQ(fault.partFault.circleFault.actionFault.valveDetail, 2);

    SetValvePosition(300, block.actions[1], 1, true);
    EXPECT_TRUE(ValidateChain(block, fault, 0));
}

TEST(ChainException, MessageOfEachType)
{
    struct Case
    {
        std::function<void(CChainException&)> fill;
        const char* text;
    };
    const Case cases[] = {
        {[](CChainException& e) { e.errorType = 1; }, "链条数据没有通过校验"},
        {[](CChainException& e) { e.errorType = 2; }, "链条总针数超出了30-512的有效范围"},
        {[](CChainException& e) { e.errorType = 3; }, "链条总针数与花样宽度不一致"},
        {[](CChainException& e) { e.errorType = 4; }, "链条名称过长。\n汉字个数的2倍与字符个数之和不可超过12."},
        {[](CChainException& e) { e.errorType = 5; }, "链条名称不可为空"},
        {[](CChainException& e) { e.errorType = 6; e.selectionSet = 3; }, "第3组选针资料出现错误"},
        {[](CChainException& e) { e.errorType = 6; e.selectionSet = 21; }, ""},
        {[](CChainException& e) { e.errorType = 7; e.partIndex = 0; e.partFault.code = 2; }, "链条第1个部位,尺寸错误\n"},
        {[](CChainException& e) { e.errorType = 7; e.partIndex = 72; e.partFault.code = 2; }, "尺寸错误\n"},
        {[](CChainException& e) { e.errorType = 8; }, ""},
        {[](CChainException& e) { e.errorType = 9; }, "文件已损坏,不可用。"},
        {[](CChainException& e) { e.errorType = 10; }, "当前链条没有有效部位!"},
        {[](CChainException& e) { e.errorType = 11; }, "链条第1个部位不是\"开始\"!"},
        {[](CChainException& e) { e.errorType = 12; }, "链条无\"开始\"部位!"},
        {[](CChainException& e) { e.errorType = 13; }, "链条有多于1个\"开始\"部位!"},
        {[](CChainException& e) { e.errorType = 14; }, "链条无\"结束\"部位!"},
        {[](CChainException& e) { e.errorType = 15; }, "链条有多于1个\"结束\"部位!"},
        {[](CChainException& e) { e.errorType = 16; e.heelParts = {1, 2, 4}; },
         "圈控制特征值为7的袜跟个数不能超过9.\n链条部位2,3,5的圈控制特征值都是7."},
        {[](CChainException& e) { e.errorType = 16; }, ""},
        {[](CChainException& e) { e.errorType = 17; }, ""},
    };
    for (const Case& c : cases) {
        CChainException e;
        c.fill(e);
        QString message = QStringLiteral("old");
        const bool has = e.GetErrorMessage(message, Strings(), CommandNames());
        EXPECT_EQ(message, U(c.text)) << e.errorType;
        EXPECT_EQ(has, !message.isEmpty());
        EXPECT_EQ(e.Message(), message);
    }

    // Without the texts there is no message.
    CChainException e(12);
    QString message;
    EXPECT_FALSE(e.GetErrorMessage(message, CStringTable(), QStringList()));
    EXPECT_EQ(e.errorType, 12);
}

TEST(ChainException, PartFaultTexts)
{
    struct Case
    {
        PartFault fault;
        const char* text;
    };
    auto pf = [](int code, int sub = 0) {
        PartFault f;
        f.code = code;
        f.sub = sub;
        return f;
    };
    auto density = [&](int sub, int number) { PartFault f = pf(5, sub); f.densityNumber = number; return f; };
    auto command = [&](int set, int sub, int commandFault) {
        PartFault f = pf(14, sub);
        f.setNumber = set;
        f.commandFault = commandFault;
        return f;
    };
    auto circle = [&](int sub, CircleControlFault cf) { PartFault f = pf(15, sub); f.circleFault = cf; return f; };
    auto action = [](int actionIndex, int kind, int number, int valveDetail, int selectorDetail) {
        CircleControlFault cf;
        cf.kind = 2;
        cf.actionIndex = actionIndex;
        cf.actionFault = ActionFault{kind, number, valveDetail, selectorDetail};
        return cf;
    };
    const Case cases[] = {
        {pf(1), "位置名称错误\n"},
        {pf(3), "速度错误\n"},
        {pf(4, 0), "橡筋起始值错误\n"},
        {pf(4, 1), "橡筋结束值错误\n"},
        {density(0, 1), "密度1起始值错误\n"},
        {density(1, 4), "密度4结束值错误\n"},
        {density(1, 5), "\n"},
        {pf(6, 0), "花型起始圈数错误。\n"},
        {pf(6, 1), "花型结束圈数错误。\n"},
        {pf(7), "花型起始值比结束值大。\n"},
        {pf(8), "打跟中心错误\n"},
        {pf(9), "打跟偏移错误\n"},
        {pf(10), "打跟附加错误\n"},
        {pf(11, 8), "找不到对应指令集CY-9!\n"},
        {pf(12, -1), "指令页出现重复配置!!!\n"},
        {pf(13, 2), "使用对应指令页CY-3的是无效的动作!!!\n"},
        {command(1, 0, 1), "第1组指令,第1行指令错误!\n"},
        {command(2, 3, 2), "第2组指令,第4行指令\"位置\"错误!\n"},
        {command(1, 0, 3), "第1组指令,第1行\"低速\"数据超出80，将导致强制无效!\n"},
        {command(1, 0, 4), "第1组指令,第1行强制附加数据超出30!\n"},
        {command(1, 0, 5), "第1组指令,第1行指令\"状态\"错误!\n"},
        {command(1, 0, 6), "第1组指令,第1行\"附加动作\"数据不可超过50!!!\n"},
        {command(9, 0, 1), "\n"},
        {circle(0, CircleControlFault{1, 0, {}}), "第1组圈控制动作序号错误\n"},
        {circle(7, CircleControlFault{3, 0, {}}), "第8组圈控制圈数错误\n"},
        {circle(8, CircleControlFault{4, 0, {}}), "\n"},
        {circle(1, CircleControlFault{4, 0, {}}), "第2组圈控制特征值错误\n"},
        {circle(0, action(4, 1, 0, 0, 0)), "第1组圈控制对应动作5,有效气阀个数错误。\n"},
        {circle(0, action(4, 2, 0, 0, 0)), "第1组圈控制对应动作5,有效气阀个数与气阀状态标志不匹配。\n"},
        {circle(0, action(4, 3, 2, 1, 0)), "第1组圈控制对应动作5,第2组气阀的气阀错误\n"},
        {circle(0, action(4, 3, 33, 2, 0)), "第1组圈控制对应动作5,第33组气阀的气阀位置错误\n"},
        {circle(0, action(4, 3, 2, 3, 0)), "第1组圈控制对应动作5,第2组气阀的气阀状态错误\n"},
        {circle(0, action(4, 3, 34, 1, 0)), "第1组圈控制对应动作5,\n"},
        {circle(0, action(4, 3, 2, 4, 0)), "第1组圈控制对应动作5,\n"},
        {circle(0, action(0, 4, 2, 0, 1)), "第1组圈控制对应动作1,选针器2C选用了错误的选针资料集\n"},
        {circle(0, action(0, 4, 6, 0, 2)), "第1组圈控制对应动作1,选针器1F\"强制使用\"设置错误\n"},
        {circle(0, action(0, 4, 7, 0, 2)), "第1组圈控制对应动作1,\n"},
        {pf(16), "当前尺寸小于所设动作需做圈数的总和!\n"},
        {pf(17), "当前尺寸小于所设动作个数，无法保证完成所有动作!\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatPartFaultText(c.fault, Strings(), CommandNames()), U(c.text)) << c.text;

    // Command fault 4 names command code 28 (entry 27 of the list); no text without it.
    QStringList names = CommandNames();
    names[27] = QStringLiteral("X28");
    EXPECT_EQ(FormatCommandFaultText(4, Strings(), names), U("X28数据超出30!"));
    EXPECT_EQ(FormatCommandFaultText(4, Strings(), names.mid(0, 27)), QString());
}

TEST(ChainException, LowSpeedFaultEndToEnd)
{
    // Code 17 value 81 in row 1 of set 1 of part 3.
    PatternMainBlock block = ValidChain();
    block.parts[2].commandSetCY[0] = 1;
    block.parts[2].commandSets[0][0] = BIT_CMD_UNION::Make(17, 81);
    CChainException e;
    EXPECT_FALSE(ValidateChain(block, e, 0));
    EXPECT_EQ(e.errorType, 7);
    EXPECT_EQ(e.partFault.code, 14);
    EXPECT_EQ(e.partFault.commandFault, 3);
    QString message;
    EXPECT_TRUE(e.GetErrorMessage(message, Strings(), CommandNames()));
    EXPECT_EQ(message, U("链条第3个部位,第1组指令,第1行\"低速\"数据超出80，将导致强制无效!\n"));
}
