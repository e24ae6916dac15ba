#include "dialogs/widgets/GridFit.h"

#include "common/GridItems.h"
#include "common/GridModel.h"
#include "common/widgets/GridCtrlExt.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>

void FitGrid(CGridCtrlExt& grid, int rows, GridFitWidth width)
{
    CGridModel& model = *grid.GetGridModel();
    const QFontMetrics cellFont(grid.font());
    const QFontMetrics titleFont(grid.horizontalHeader()->font());
    constexpr int kPadding = 12;
    for (int c = 0; c < model.GetColumnCount(); ++c) {
        int need = titleFont.horizontalAdvance(model.GetColumnTitle(c)) + kPadding;
        for (int r = 0; r < model.GetRowCount(); ++r)
            if (const CGridItem* item = model.GetItem(r, c))
                need = std::max(need, cellFont.horizontalAdvance(item->GetLabel()) + kPadding);
        if (need > model.GetColumnWidth(c))
            model.SetColumnWidth(c, need);
    }
    int columns = 2 * grid.frameWidth() + 2;
    for (int c = 0; c < model.GetColumnCount(); ++c)
        columns += model.GetColumnWidth(c);
    const int header = grid.horizontalHeader()->isHidden() ? 0 : grid.horizontalHeader()->sizeHint().height();
    const int height = header + rows * grid.verticalHeader()->defaultSectionSize() + 2 * grid.frameWidth() + 2;
    if (width == GridFitWidth::Fixed) {
        grid.setFixedSize(columns, height);
    } else {
        grid.setMinimumWidth(columns);
        grid.setFixedHeight(height);
    }
    grid.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}
