/*
 * Turns the hovered row into a count and puts that count into the label by plain text replacement,
 * so other percent signs stay as they are.
 */
#include "common/UndoLabels.h"

#include "common/StringTable.h"

QString UndoLabelFormat(UndoMode mode)
{
    return mode == UndoMode::Undo ? LoadResString(IDS_UNDO_N_ACTIONS, QStringLiteral("Undo %d actions"))
                                  : LoadResString(IDS_REDO_N_ACTIONS, QStringLiteral("Redo %d actions"));
}

int UndoSelectionCount(int hovered, int count)
{
    // Row 2 of 5 gives 3; -1 and 5 give 0.
    return hovered >= 0 && hovered < count ? hovered + 1 : 0;
}

QString UndoLabelText(const QString& format, int n)
{
    if (n <= 0)
        return QString();
    QString text = format;
    const qsizetype at = text.indexOf(QLatin1String("%d"));
    if (at >= 0)
        text.replace(at, 2, QString::number(n));
    return text;
}
