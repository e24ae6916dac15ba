// The validation report of a machine parameter block, in the Chinese texts the editor shows.
#include "patterndata/MacValidation.h"

#include "common/StringTable.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

// Kept apart from the other test files built into the same translation unit.
namespace MacValidation_test {

namespace {

// Checks the text that BuildCheckReport makes from a parameter block, and below it the formatting
// of single findings. Each test starts from a freshly initialised block, which has no findings,
// and spoils chosen values, so every line of the report can be traced to an edit. The expected
// texts need the Chinese string table, which replaces the shared one during a test and is put back
// afterwards.
class MacValidation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = CurrentStringTable();
        CurrentStringTable().LoadText(
            testsupport::ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/CHS/machine-file.txt")));
        InitMachineParamBlock(block);
    }
    void TearDown() override { CurrentStringTable() = m_saved; }

    MachineParamBlock block;

private:
    CStringTable m_saved;
};

// Rebuilds the layout of a report line: severity, a colon with two spaces on each side, the item's
// name, then a tab before the detail.
QString Line(const char16_t* severity, const char16_t* name, const QString& detail)
{
    return QString::fromUtf16(severity) + QStringLiteral("  :  ") + QString::fromUtf16(name) + u'\t' + detail;
}

const QString kInvalid = QStringLiteral("无效");

TEST_F(MacValidation, DefaultBlockPasses)
{
    // An empty report is the sign that a block has passed; there is no separate success text.
    EXPECT_EQ(BuildCheckReport(block), QString());
}

TEST_F(MacValidation, ReportLinesByCase)
{
    struct Case
    {
        const char* name;
        void (*edit)(MachineParamBlock&);
        QString report;
    };
    // Lines come in the order machine words, rubber, valves, joined by one line feed with none at
    // the end. Several bad values of one group still give one line, as with rubber 720 and 900.
    const Case cases[] = {
        {"needles and gain in code order",
         [](MachineParamBlock& b) {
             b.m_MachineType[kMtwTotalNeedles] = 600;
             b.m_MachineType[kMtwSpeedEnhance] = 50;
         },
         Line(u"错误", u"总针数", kInvalid) + u'\n' + Line(u"错误", u"速度增益", kInvalid)},
        {"machine kind 5 is an unknown warning",
         [](MachineParamBlock& b) { b.m_MachineType[kMtwMachineType] = 5; },
         Line(u"警告", u"机型", QStringLiteral("未知"))},
        {"machine kind 11 is an invalid error",
         [](MachineParamBlock& b) { b.m_MachineType[kMtwMachineType] = 11; },
         Line(u"错误", u"机型", kInvalid)},
        {"repeated and descending actuators",
         [](MachineParamBlock& b) {
             // In 10, 10, 5 the equal pair gives the repeated finding and the step from 10 down to
             // 5 the descending one. Both go into one line, separated by a tab.
             b.m_MachineType[kMtwActuatorPositions] = 10;
             b.m_MachineType[kMtwActuatorPositions + 1] = 10;
             b.m_MachineType[kMtwActuatorPositions + 2] = 5;
         },
         Line(u"错误", u"选针器位置", QStringLiteral("出现相同值\t非递增顺序"))},
        {"plating position of 360",
         [](MachineParamBlock& b) { b.m_MachineType[kMtwYarnChangePositions] = 360; },
         Line(u"错误", u"换线位置", kInvalid)},
        {"several rubber values give one line",
         [](MachineParamBlock& b) {
             b.m_Rubber[0] = 720;
             b.m_Rubber[11] = 900;
         },
         Line(u"错误", u"橡筋设置", kInvalid)},
        {"hidden rubber values are not checked",
         [](MachineParamBlock& b) { b.m_Rubber[12] = 5000; }, QString()},
        {"two sections, one line feed between",
         [](MachineParamBlock& b) {
             b.m_MachineType[kMtwLcdTime] = 10;
             b.m_Valve[98] = 81;
         },
         Line(u"错误", u"背光时间", kInvalid) + u'\n' + Line(u"错误", u"气阀设置", kInvalid)},
        {"three sections",
         [](MachineParamBlock& b) {
             b.m_MachineType[kMtwBtsr] = 2;
             b.m_Rubber[5] = 720;
             b.m_Valve[0] = 127;
         },
         Line(u"错误", u"BTSR", kInvalid) + u'\n' + Line(u"错误", u"橡筋设置", kInvalid) + u'\n' +
             Line(u"错误", u"气阀设置", kInvalid)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row edits its own copy, so faults do not add up from row to row.
        MachineParamBlock edited = block;
        c.edit(edited);
        EXPECT_EQ(BuildCheckReport(edited), c.report);
    }
}

TEST_F(MacValidation, ItemsWithoutText)
{
    struct Case
    {
        tag_CHECK_CODE finding;
        QString line;
    };
    // A finding holds severity, code and flags. The flags are bits: the last row sets three of
    // them, and their texts come out in a fixed order. A code without a name gives the
    // unknown-error text and no detail, whatever its flags.
    const Case cases[] = {
        {{kCheckError, 2, 0}, QString()},                                    // flags 0: no line
        {{kCheckError, 30, 1}, QStringLiteral("错误  :  Unknown error")},     // code without a name
        {{0, 2, 1}, QStringLiteral("unknown  :  总针数\t无效")},              // unknown severity
        {{kCheckError, 22, kAscendingAtLeast360 | kAscendingRepeated | kAscendingDescending},
         QStringLiteral("错误  :  选针器位置\t出现相同值\t非递增顺序\t无效")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCheckItem(c.finding), c.line) << c.finding.m_nCode;
    // The finding without flags is skipped completely and leaves no empty line ahead of the next
    // one.
    EXPECT_EQ(FormatCheckList({{kCheckError, 2, 0}, {kCheckError, 3, 1}}), QStringLiteral("错误  :  机器零位\t无效"));
}

TEST_F(MacValidation, EnglishFallbacksWithoutTable)
{
    // With the table emptied, the formatter has to fall back on its built-in English words, so a
    // report stays readable when no texts are loaded. TearDown brings the saved table back.
    CurrentStringTable().Clear();
    EXPECT_EQ(FormatCheckItem({kCheckWarning, 1, 2}), QStringLiteral("warn  :  machine type\tunknown"));
    EXPECT_EQ(FormatCheckItem({kCheckError, 36, 1}), QStringLiteral("error  :  machine rubber parameter\tinvalid"));
}

} // namespace

} // namespace MacValidation_test
