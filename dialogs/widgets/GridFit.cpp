#include "dialogs/widgets/GridFit.h"

#include "common/GridItems.h"
#include "common/GridModel.h"
#include "common/widgets/GridCtrlExt.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <cstdlib>

namespace {

// The widest text an editable number cell shows when its value is refused: as many digits as the
// first value above its range (five where it has none, three for a byte), then ":(invalid)".
QString WidestInvalidText(const CGridItemEx& item)
{
    int digits = 5;
    if (item.GetMax() != -1)
        digits = int(QString::number(std::max(std::abs(qint64(item.GetMin())), qint64(item.GetMax()) + 1)).size());
    if (item.GetValueType() == GridValueType::Byte)
        digits = std::min(digits, 3);
    return QString(digits, QLatin1Char('8')) + QStringLiteral(":(%1)").arg(GridFaultWord(kFaultInvalid));
}

} // namespace

void FitGrid(CGridCtrlExt& grid, int rows, GridFitWidth width)
{
    CGridModel& model = *grid.GetGridModel();
    const QFontMetrics cellFont(grid.font());
    const QFontMetrics titleFont(grid.horizontalHeader()->font());
    constexpr int kPadding = 12;
    // The header never makes a column narrower than its least section size, which grows with
    // the font (a CJK font's is wider than a narrow column's width): the columns are sized as shown.
    const int leastWidth = grid.horizontalHeader()->minimumSectionSize();
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        int need = std::max(leastWidth, titleFont.horizontalAdvance(model.GetColumnTitle(c)) + kPadding);
        for (int r = 0; r < model.GetRowCount(); ++r)
            if (const CGridItem* item = model.GetItem(r, c)) {
                need = std::max(need, cellFont.horizontalAdvance(item->GetLabel()) + kPadding);
                // A refused value is shown in red with the fault beside it: it must not be cut.
                if (const auto* number = dynamic_cast<const CGridItemEx*>(item); number && number->IsEditable()
                    && (number->GetEditorKind() == GridEditor::Text || number->GetEditorKind() == GridEditor::Spin))
                    need = std::max(need, cellFont.horizontalAdvance(WidestInvalidText(*number)) + kPadding);
            }
        if (need > model.GetColumnWidth(c))
            model.SetColumnWidth(c, need);
    }
    int columns = 2 * grid.frameWidth() + 2;
    for (int c = 0; c < model.GetColumnCount(); ++c)
        columns += model.GetColumnWidth(c);
    const int header = grid.horizontalHeader()->isHidden() ? 0 : grid.horizontalHeader()->sizeHint().height();
    const int rowHeight = std::max(grid.verticalHeader()->defaultSectionSize(), grid.verticalHeader()->minimumSectionSize());
    const int height = header + rows * rowHeight + 2 * grid.frameWidth() + 2;
    if (width == GridFitWidth::Fixed) {
        grid.setFixedSize(columns, height);
    } else {
        grid.setMinimumWidth(columns);
        grid.setFixedHeight(height);
    }
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
