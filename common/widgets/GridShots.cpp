/*
 * Builds two filled grids, puts them one above the other in a plain window and turns that window
 * into an image. ValveGrid and SelectorGrid each make a grid without a parent and fill its model
 * with fixed rows; CreateGridShotWidget then sizes each one with FitRows and hands it to the
 * window's layout. RenderGridShot shows the window, lets events run and grabs it, so it needs a
 * running QApplication and the GUI thread.
 */
#include "common/widgets/GridShots.h"

#include "common/StringTable.h"
#include "common/widgets/GridCtrlExt.h"

#include <QApplication>
#include <QHeaderView>
#include <QThread>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr UINT IDS_VALVE = 503;
constexpr UINT IDS_POSITION = 504;
constexpr UINT IDS_STATE = 505;
constexpr UINT IDS_SELECTOR = 527;
constexpr UINT IDS_VALVE_STATES = 747;

// A grey, read-only heading cell.
std::unique_ptr<CGridItem> Heading(const QVariant& value)
{
    auto item = std::make_unique<CGridItem>(value);
    item->Enable(false);
    item->SetBackgroundColor(kHeadingCellColour);
    return item;
}

// Shows a grid's rows without scroll bars.
void FitRows(CGridCtrlExt* grid)
{
    // Adds up the header, both frame edges and the rows present now, so the model must be filled
    // first: a row added later would fall outside the fixed size, with no scroll bar to reach it.
    int height = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
    for (int r = 0; r < grid->GetGridModel()->GetRowCount(); ++r)
        height += grid->rowHeight(r);
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->GetGridModel()->GetColumnCount(); ++c)
        width += grid->columnWidth(c);
    grid->setFixedSize(width, height);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CGridCtrlExt* ValveGrid()
{
    auto* grid = new CTipGridCtrl(gridid::kValveRows);
    CGridModel* model = grid->GetGridModel();
    model->AddColumn(QStringLiteral("#"), 23, Qt::AlignCenter);
    model->AddColumn(LoadResString(IDS_VALVE, QStringLiteral("Valve")), 150);
    model->AddColumn(LoadResString(IDS_POSITION, QStringLiteral("Position")), 90);
    model->AddColumn(LoadResString(IDS_STATE, QStringLiteral("State")), 60, Qt::AlignCenter);
    for (int c = 0; c < model->GetColumnCount(); ++c)
        model->SetHeaderAlign(c, Qt::AlignCenter);

    // The options are the texts "1" to "20", so valve n stands at index n - 1: valve 12 is read
    // from index 11.
    QStringList valves;
    for (int n = 1; n <= 20; ++n)
        valves << QString::number(n);
    // Only the first two lines of the string are kept, so with the fallback text state 0 shows
    // "Out", state 1 shows "In", and "Hold" is not offered.
    const QStringList states =
        LoadResString(IDS_VALVE_STATES, QStringLiteral("Out\nIn\nHold")).split(QLatin1Char('\n')).mid(0, 2);
    const struct
    {
        int valve;
        int position;
        int state;
    } rows[] = {{3, 120, 1}, {5, 240, 1}, {12, 720, 0}, {7, 0, 0}};
    for (int r = 0; r < int(std::size(rows)); ++r) {
        auto valve = std::make_unique<CGridItemEx>(QVariant(valves.value(rows[r].valve - 1)), 1, int(valves.size()));
        for (const QString& entry : valves)
            valve->AddOption(entry);
        auto state = std::make_unique<CGridItemEx>(QVariant(states.value(rows[r].state)), 0, 1);
        for (const QString& entry : states)
            state->AddOption(entry);
        state->AllowEdit(false);
        model->AddRow(CGridModel::Row(Heading(QVariant(r + 1)), std::move(valve),
                                      std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(ushort(rows[r].position)), 0, 720),
                                      std::move(state)));
    }
    // A valve number beyond the list was typed into the second row.
    model->EditCell(1, 1, QStringLiteral("25"));
    return grid;
}

CGridCtrlExt* SelectorGrid()
{
    auto* grid = new CTipGridCtrl(gridid::kSelectorRows);
    CGridModel* model = grid->GetGridModel();
    model->AddColumn(LoadResString(IDS_SELECTOR, QStringLiteral("Selector")), 90);
    model->AddColumn(QStringLiteral("#"), 80);
    for (int c = 0; c < model->GetColumnCount(); ++c)
        model->SetHeaderAlign(c, Qt::AlignCenter);
    const struct
    {
        const char* label;
        int dataIndex;
    } rows[] = {{"1C", 1}, {"2C", 2}, {"3C *", 25}, {"4C", 4}};
    // The third row's 25 lies outside the 1 to 20 given to its cell and is set at construction,
    // not through EditCell as in ValveGrid.
    for (const auto& row : rows)
        model->AddRow(CGridModel::Row(Heading(QString::fromLatin1(row.label)),
                                      std::make_unique<CGridItemEx>(QVariant::fromValue<uchar>(uchar(row.dataIndex)), 1, 20)));
    return grid;
}

} // namespace

QWidget* CreateGridShotWidget()
{
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("GridShot"));
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    for (CGridCtrlExt* grid : {ValveGrid(), SelectorGrid()}) {
        FitRows(grid);
        // With no selection and no current cell, no highlight hides the cells' own colours in the
        // picture.
        grid->clearSelection();
        grid->setCurrentIndex(QModelIndex());
        // The layout already belongs to the window, so adding the grid makes it the window's
        // child, deleted along with it.
        layout->addWidget(grid, 0, Qt::AlignLeft);
    }
    layout->addStretch(1);
    return window;
}

QImage RenderGridShot()
{
    std::unique_ptr<QWidget> window(CreateGridShotWidget());
    window->show();
    // Several rounds with short pauses give events that arrive late, or are posted by earlier
    // ones, a chance to be handled before the grab.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // The image is made before the unique_ptr deletes the window and its grids.
    return window->grab().toImage();
}
