/*
 * Scans the typed text for the first digit in range and builds the label from it.
 */
#include "common/widgets/CmdTabLabel.h"

QString MakeCommandSetLabel(int tab, const QString& typed, const QString& cyLabel, unsigned cyCount)
{
    for (const QChar c : typed) {
        const char16_t u = c.unicode();
        // With cyCount 4, "x72" skips 7 and gives k = 2.
        if (u < u'1' || u > u'9') continue;
        const unsigned k = u - u'0';
        if (k <= cyCount) return QStringLiteral("%1:%2-%3").arg(QString::number(tab + 1), cyLabel, QString::number(k));
    }
    return QStringLiteral("%1:NC").arg(tab + 1);
}
