/*
 * Fills caller-owned string lists from string-table text or an ini file's section names, replacing
 * what they held and returning the new count.
 */
#include "machines/StringList.h"

#include "common/StringTable.h"
#include "platform/PrivateProfile.h"

#include <QFileInfo>

int LoadStringList(QStringList& list, UINT id)
{
    return SplitLines(list, LoadResString(id));
}

int SplitLines(QStringList& list, const QString& text)
{
    list.clear();
    qsizetype start = 0;
    // For "a\n\nb\n" the feeds at 1, 2 and 4 give "a", "" and "b"; start then reaches 5, the
    // text's size, and the loop ends.
    while (start < text.size()) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            list.append(text.sliced(start));
            break;
        }
        list.append(text.sliced(start, lf - start));
        start = lf + 1;
    }
    return static_cast<int>(list.size());
}

int GetIniSectionNames(QStringList& list, const QString& iniPath)
{
    list.clear();
    if (!QFileInfo(iniPath).isFile()) return 0;
    list = GetPrivateProfileSectionNames(iniPath);
    return static_cast<int>(list.size());
}
