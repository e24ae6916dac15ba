/*
 * Words the findings of the parameter checks for the user. BuildCheckReport runs the three checks
 * one after another, and each list goes down through FormatCheckList, FormatCheckItem and
 * GetCheckMessage, where the code picks the field name and the detail picks the wording. Texts are
 * loaded by string id with an English fallback beside each. An empty string means there is nothing
 * to tell, and the callers here test for it, so skipped findings leave no blank lines.
 */
#include "patterndata/MacValidation.h"

#include "common/StringTable.h"

namespace {

struct CheckName
{
    int code;
    UINT stringId;
    const char* fallback;
};

// A new check code needs a row here. Without one, as for 27 to 35, its finding still makes a line,
// but that line reads "Unknown error".
constexpr CheckName kCheckNames[] = {
    {1, 826, "machine type"},
    {2, 827, "total needles"},
    {3, 828, "machine zero position"},
    {4, 829, "Heel Left"},
    {5, 830, "Heel Right"},
    {6, 831, "Heel Right-2"},
    {7, 832, "cut position"},
    {8, 833, "heel enhance"},
    {9, 834, "1F Delay"},
    {10, 835, "main yarn polarity"},
    {11, 836, "M-D polarity"},
    {12, 837, "speed enhance"},
    {13, 838, "LCD time"},
    {14, 839, "Stop position"},
    {15, 840, "BTSR"},
    {16, 841, "sock suction alarm"},
    {17, 842, "1F Enforcement"},
    {18, 845, "press picker count"},
    {19, 846, "CAM motor"},
    {20, 847, "2-Colors heel"},
    {21, 848, "actuator polarity"},
    {22, 849, "actuator position"},
    {23, 850, "yarn change advanced"},
    {24, 851, "yarn change slow-down 1"},
    {25, 852, "yarn change slow-down 2"},
    {26, 853, "yarn change position"},
    {36, 854, "machine rubber parameter"},
    {37, 855, "machine valve parameter"},
};

const CheckName* FindCheckName(int code)
{
    for (const CheckName& name : kCheckNames) {
        if (name.code == code)
            return &name;
    }
    return nullptr;
}

QString InvalidText()
{
    return LoadResString(820, QStringLiteral("invalid"));
}

QString Detail(const tag_CHECK_CODE& finding)
{
    // Bit 2 is set for the controller types 4 to 10, which are only warned about; types above 10
    // carry detail 1 and read as invalid.
    if (finding.m_nCode == 1)
        return (finding.m_nDetail & 2) ? LoadResString(819, QStringLiteral("unknown")) : InvalidText();
    // These two details are flag sets, so several texts can appear. The positions 100, 50, 100
    // give flags 6 (2 + 4): "equal values occur", a tab, then "not in ascending order".
    if (finding.m_nCode == 22 || finding.m_nCode == 26) {
        QStringList parts;
        if (finding.m_nDetail & kAscendingRepeated)
            parts << LoadResString(822, QStringLiteral("equal values occur"));
        if (finding.m_nDetail & kAscendingDescending)
            parts << LoadResString(823, QStringLiteral("not in ascending order"));
        if (finding.m_nDetail & kAscendingAtLeast360)
            parts << InvalidText();
        return parts.join(QLatin1Char('\t'));
    }
    return InvalidText();
}

void AppendSection(QString& report, const std::vector<tag_CHECK_CODE>& findings)
{
    if (findings.empty())
        return;
    const QString text = FormatCheckList(findings);
    // A list of findings whose details are all 0 formats to nothing and must not add a separator.
    if (text.isEmpty())
        return;
    if (!report.isEmpty())
        report += QLatin1Char('\n');
    report += text;
}

} // namespace

QString GetCheckSeverityText(BYTE severity)
{
    if (severity == kCheckWarning)
        return LoadResString(824, QStringLiteral("warn"));
    if (severity == kCheckError)
        return LoadResString(825, QStringLiteral("error"));
    return {};
}

QString GetCheckMessage(const tag_CHECK_CODE& finding)
{
    if (finding.m_nCode == 0 || finding.m_nDetail == 0)
        return {};
    const CheckName* name = FindCheckName(finding.m_nCode);
    if (!name)
        return {};
    return LoadResString(name->stringId, QString::fromLatin1(name->fallback)) + QLatin1Char('\t') +
           Detail(finding);
}

QString FormatCheckItem(const tag_CHECK_CODE& finding)
{
    if (finding.m_nDetail == 0)
        return {};
    QString severity = GetCheckSeverityText(finding.m_nLevel);
    if (severity.isEmpty())
        severity = QStringLiteral("unknown");
    QString message = GetCheckMessage(finding);
    // An unnamed code must not vanish: an empty line would be dropped from the list, and the block
    // would then count as fit to save.
    if (message.isEmpty())
        message = QStringLiteral("Unknown error");
    return severity + QStringLiteral("  :  ") + message;
}

QString FormatCheckList(const std::vector<tag_CHECK_CODE>& findings)
{
    QStringList lines;
    for (const tag_CHECK_CODE& finding : findings) {
        const QString line = FormatCheckItem(finding);
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString BuildCheckReport(const MachineParamBlock& block)
{
    QString report;
    // One vector serves all three checks. Each check empties it on entry, so its findings have to
    // be appended to the report before the next one runs.
    std::vector<tag_CHECK_CODE> findings;
    CheckMachineTypeParams(block.m_MachineType, findings);
    AppendSection(report, findings);
    CheckRubberParams(block.m_Rubber, findings);
    AppendSection(report, findings);
    CheckValveParams(block.m_Valve, findings);
    AppendSection(report, findings);
    return report;
}
