// The editing grid driven by keys and the mouse: typing into a cell, Enter, Tab and the arrows
// moving to the next editable cell, the option and colour lists, a set number chosen twice, the
// fault colours and words, and the cell tips.
#include "common/StringTable.h"
#include "common/widgets/ColorCmb.h"
#include "common/widgets/GridCtrlExt.h"
#include "common/widgets/GridShots.h"
#include "platform/MessageBox.h"
#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }
QVariant U16(int v) { return QVariant::fromValue<ushort>(ushort(v)); }

const QList<tagCOLOROBJ> kColours = {tagCOLOROBJ(std::int32_t(RGB(255, 0, 0)), U("红")),
                                     tagCOLOROBJ(std::int32_t(RGB(0, 160, 0)), U("绿")),
                                     tagCOLOROBJ(std::int32_t(RGB(0, 0, 255)), U("蓝"))};

enum Column
{
    kNumber,
    kRange,
    kState,
    kColour,
    kSet,
};

// A grid of three rows: a grey number, a range 1..20, an option list, a colour list and a set
// number kept unique in its column (rows hold 1, unused, 2).
class GridCtrl : public ::testing::Test
{
protected:
    GridCtrl() : m_boxScope(&boxes)
    {
        const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
        m_loaded = CurrentStringTable().LoadFile(CStringTable::TablePath(folder, QStringLiteral("Hosmera"), "CHS"));
        CGridModel* model = grid.GetGridModel();
        model->AddColumn(QStringLiteral("#"), 30, Qt::AlignCenter);
        model->AddColumn(QStringLiteral("range"), 90);
        model->AddColumn(QStringLiteral("state"), 70, Qt::AlignCenter);
        model->AddColumn(QStringLiteral("colour"), 100);
        model->AddColumn(QStringLiteral("CY"), 80);
        const int sets[] = {1, 0, 2};
        for (int r = 0; r < 3; ++r) {
            auto number = std::make_unique<CGridItem>(QVariant(r + 1));
            number->Enable(false);
            number->SetBackgroundColor(kHeadingCellColour);
            auto state = std::make_unique<CGridItemEx>(QVariant(U("退")), 0, 1);
            state->AddOption(U("退"));
            state->AddOption(U("进"));
            state->AllowEdit(false);
            model->AddRow(CGridModel::Row(std::move(number), std::make_unique<CGridItemEx>(U16(5), 1, 20),
                                          std::move(state), std::make_unique<CGridColorItem>(RGB(255, 0, 0), kColours),
                                          std::make_unique<CISGridItem>(BYTE(sets[r]), std::vector<BYTE>{1, 2, 3, 4},
                                                                        QStringList{"1", "2", "3", "4"}, U("无效"),
                                                                        U("未用"))),
                          QStringLiteral("CY-%1").arg(r + 1));
        }
        grid.resize(420, 200);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
        grid.setFocus();
        grid.SetCurrentCell(0, kRange);
    }
    ~GridCtrl() override { CurrentStringTable() = m_savedTable; }

    CGridModel* Model() { return grid.GetGridModel(); }
    QString Label(int row, int column) { return Model()->data(Model()->index(row, column)).toString(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents(); // an editor ends its edit after the key
    }
    void Type(const QString& text)
    {
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    QPoint CellCentre(int row, int column) { return grid.visualRect(Model()->index(row, column)).center(); }
    // A pixel of the cell away from its text (near the right edge).
    QColor CellColour(int row, int column)
    {
        const QRect cell = grid.visualRect(Model()->index(row, column));
        return grid.viewport()->grab().toImage().pixelColor(cell.right() - 4, cell.top() + 4);
    }
    QComboBox* Editor() { return qobject_cast<QComboBox*>(QApplication::focusWidget()); }
    // A double click as the pointer makes it: press, release, press with the double click, release.
    void DoubleClick(const QPoint& at)
    {
        QWidget* viewport = grid.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QTest::mousePress(viewport, Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    }
    // The list editor of the grid (also while its list has the focus).
    QComboBox* ListEditor() { return qobject_cast<QComboBox*>(grid.GetItemDelegate()->LastEditor()); }
    // Drops the list (unless it is down) and clicks an entry.
    void ChooseFromList(QComboBox* combo, int entry)
    {
        if (!combo->view()->isVisible())
            combo->showPopup();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->view()->window()));
        const QRect item = combo->view()->visualRect(combo->model()->index(entry, 0));
        QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, item.center());
        QCoreApplication::processEvents();
    }

    CStringTable m_savedTable = CurrentStringTable();
    bool m_loaded = false;
    CScriptedMessageBoxes boxes;
    CTipGridCtrl grid;

private:
    CMessageBoxServiceScope m_boxScope;
};

} // namespace

TEST_F(GridCtrl, TypingEnterTabAndArrowsMoveToTheNextEditableCell)
{
    ASSERT_TRUE(m_loaded);
    // A typed number opens the cell's editor; Enter takes it and goes on.
    Type("1");
    EXPECT_TRUE(grid.IsEditing());
    Type("7");
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Model()->GetValue(0, kRange), U16(17));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kState}));

    // Tab and Right step forward, wrapping to column 1 of the next row (column 0 is never chosen).
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kColour}));
    Key(Qt::Key_Right);
    Key(Qt::Key_Right);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{1, kRange}));
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kSet}));
    Key(Qt::Key_Up);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{2, kSet}));
    Key(Qt::Key_Space);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kRange}));

    // Tab in an open editor takes the text and edits the next cell.
    grid.SetCurrentCell(2, kRange);
    Type("9");
    Key(Qt::Key_Tab);
    EXPECT_EQ(Model()->GetValue(2, kRange), U16(9));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{2, kState}));
    EXPECT_TRUE(grid.IsEditing());
    Key(Qt::Key_Escape);

    // Down onto a cell that cannot be edited goes to the first cell.
    Model()->GetItemAs<CGridItemEx>(1, kState)->SetReadOnly(true);
    grid.SetCurrentCell(0, kState);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, 0}));
    // Escape leaves the value as it was.
    grid.SetCurrentCell(1, kRange);
    Type("3");
    Key(Qt::Key_Escape);
    EXPECT_EQ(Model()->GetValue(1, kRange), U16(5));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{1, kRange}));
}

// A designer clicks a cell and types at once, with no pause the double-click interval long: what
// is typed goes into the clicked cell and nowhere else, and nothing opens late on another cell.
TEST_F(GridCtrl, AClickedCellTakesWhatIsTypedAtOnce)
{
    const auto click = [&](int row, int column) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(row, column));
    };
    // The current cell clicked, typed into, Return.
    click(0, kRange);
    Type("17");
    Key(Qt::Key_Return);
    EXPECT_EQ(Model()->GetValue(0, kRange), U16(17));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kState}));

    // The cell Return moved to, clicked at once and typed into.
    grid.SetCurrentCell(0, kSet);
    Type("3");
    Key(Qt::Key_Return);
    ASSERT_EQ(grid.GetCurrentCell(), (GridCellPos{1, kRange}));
    click(1, kRange);
    Type("12");
    Key(Qt::Key_Return);
    // Another cell clicked (not current) and typed into.
    click(2, kRange);
    Type("4");
    Key(Qt::Key_Return);

    // Well after the clicks no editor opens anywhere, and every value is where it was typed.
    QTest::qWait(QApplication::doubleClickInterval() + 150);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{2, kState}));
    EXPECT_EQ(Model()->GetValue(0, kRange), U16(17));
    EXPECT_EQ(Model()->GetValue(0, kSet).toUInt(), 3u);
    EXPECT_EQ(Model()->GetValue(1, kRange), U16(12));
    EXPECT_EQ(Model()->GetValue(2, kRange), U16(4));
    EXPECT_EQ(Model()->GetValue(1, kSet).toUInt(), 0u);

    // Typing on a cell that takes nothing leaves the current cell where it is: the text searches
    // for no other cell ("3" is row 2's number).
    grid.SetCurrentCell(0, kNumber);
    Type("3");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kNumber}));

    // A double click on the current cell of a list that takes typing: the first click opens the
    // editor, the second lands in its text field and drops the list.
    grid.SetCurrentCell(2, kSet);
    const QPoint at = CellCentre(2, kSet);
    click(2, kSet);
    ASSERT_TRUE(grid.IsEditing());
    QComboBox* combo = ListEditor();
    ASSERT_TRUE(combo && combo->isEditable());
    QWidget* under = grid.viewport()->childAt(at);
    ASSERT_TRUE(under && combo->isAncestorOf(under));
    const QPoint local = under->mapFrom(grid.viewport(), at);
    QTest::mousePress(under, Qt::LeftButton, {}, local);
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, under->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(under, &twice);
    QTest::mouseRelease(under, Qt::LeftButton, {}, local);
    EXPECT_TRUE(QTest::qWaitFor([&] { return combo->view()->isVisible(); }));
    combo->hidePopup();
}

// Keys typed faster than the event loop comes round (a busy machine): what is typed after a
// Return never goes into the editor the Return ended.
TEST_F(GridCtrl, KeysTypedRightAfterAReturnStayOutOfTheEndedEdit)
{
    grid.SetCurrentCell(1, kRange);
    Type("6");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Type("1");
    QCoreApplication::processEvents();
    EXPECT_EQ(Model()->GetValue(1, kRange), U16(6));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{1, kState}));
}

TEST_F(GridCtrl, ASpinCellEditsWithinItsRange)
{
    Model()->GetItemAs<CGridItemEx>(1, kRange)->SetSpin(true);
    grid.SetCurrentCell(1, kRange);
    Key(Qt::Key_F2);
    auto* spin = qobject_cast<QSpinBox*>(QApplication::focusWidget());
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->minimum(), 1);
    EXPECT_EQ(spin->maximum(), 20);
    EXPECT_EQ(spin->value(), 5);
    Key(Qt::Key_Up);
    Key(Qt::Key_Return);
    EXPECT_EQ(Model()->GetValue(1, kRange), U16(6));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{1, kState}));
}

TEST_F(GridCtrl, AValueOutOfRangeShowsRedWithItsFaultWord)
{
    ASSERT_TRUE(m_loaded);
    const QColor normal = CellColour(1, kRange);
    Type("25");
    Key(Qt::Key_Return);
    EXPECT_EQ(Label(0, kRange), U("25:(无效)"));
    EXPECT_EQ(CellColour(0, kRange), QColor(255, 0, 0));
    EXPECT_FALSE(Model()->GetValidity().IsValid());
    // A number beyond the cell's type is refused: the old value stays, marked.
    grid.SetCurrentCell(1, kRange);
    Type("70000");
    Key(Qt::Key_Return);
    EXPECT_EQ(Model()->GetValue(1, kRange), U16(5));
    EXPECT_EQ(Label(1, kRange), U("5:(无效)"));
    // Good values clear both.
    for (int row : {0, 1}) {
        grid.SetCurrentCell(row, kRange);
        Type("20");
        Key(Qt::Key_Return);
    }
    EXPECT_TRUE(Model()->GetValidity().IsValid());
    EXPECT_EQ(CellColour(0, kRange), normal);
}

TEST_F(GridCtrl, OptionAndColourListsTakeTheChoiceAtOnce)
{
    // The state cell: a list only; stepping in the closed list is taken when the edit ends.
    grid.SetCurrentCell(0, kState);
    Key(Qt::Key_F2);
    QComboBox* combo = Editor();
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), U("退"));
    Key(Qt::Key_Down);
    EXPECT_TRUE(grid.IsEditing());
    Key(Qt::Key_Return);
    EXPECT_EQ(Model()->GetValue(0, kState).toString(), U("进"));
    EXPECT_EQ(grid.GetCurrentCell(), (GridCellPos{0, kColour}));

    // The colour cell: a choice from the dropped list is taken at once.
    Key(Qt::Key_F2);
    auto* colours = qobject_cast<CColorCmb*>(ListEditor());
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(colours->GetSelectedColour(), RGB(255, 0, 0));
    ChooseFromList(colours, 1);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Model()->GetValue(0, kColour).toUInt(), RGB(0, 160, 0));
    EXPECT_EQ(Label(0, kColour), U("绿"));
    const QRect cell = grid.visualRect(Model()->index(0, kColour));
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(cell.left() + cell.height() / 2, cell.center().y()),
              QColor(0, 160, 0));

    // A double click drops the list; a click on an entry takes it.
    DoubleClick(CellCentre(1, kColour));
    colours = qobject_cast<CColorCmb*>(ListEditor());
    ASSERT_NE(colours, nullptr);
    EXPECT_TRUE(colours->view()->isVisible());
    EXPECT_GE(colours->view()->minimumWidth(), colours->ListWidth());
    ChooseFromList(colours, 2);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Model()->GetValue(1, kColour).toUInt(), RGB(0, 0, 255));

    // A list closed without a choice changes nothing.
    grid.SetCurrentCell(2, kColour);
    Key(Qt::Key_F2);
    colours = qobject_cast<CColorCmb*>(ListEditor());
    ASSERT_NE(colours, nullptr);
    colours->showPopup();
    QTest::keyClick(colours->view(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(Model()->GetValue(2, kColour).toUInt(), RGB(255, 0, 0));
}

TEST_F(GridCtrl, ASetNumberAnotherRowHoldsIsAskedForOnce)
{
    ASSERT_TRUE(m_loaded);
    const auto chooseFromList = [&](int row, int entry) {
        grid.SetCurrentCell(row, kSet);
        Key(Qt::Key_F2);
        QComboBox* combo = ListEditor();
        ASSERT_NE(combo, nullptr);
        EXPECT_TRUE(combo->isEditable());
        ChooseFromList(combo, entry);
    };

    boxes.answers = {IDNO};
    chooseFromList(1, 0); // "1", held by row 0
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(U("CY-2 已被占用")));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Label(1, kSet), U("未用"));
    EXPECT_EQ(Label(0, kSet), QStringLiteral("1"));

    boxes.answers = {IDYES};
    chooseFromList(1, 0);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Label(1, kSet), QStringLiteral("1"));
    EXPECT_EQ(Label(0, kSet), U("未用"));

    // Typing a number that is not exactly an entry asks nothing.
    grid.SetCurrentCell(0, kSet);
    Type("02");
    Key(Qt::Key_Return);
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(Model()->GetValue(0, kSet).toUInt(), 2u);
}

TEST_F(GridCtrl, TipsShowTheRangeTheWholeTextAndTheRowName)
{
    const auto hover = [&](QWidget* widget, const QPoint& at) {
        QTest::mouseMove(widget, at);
        return grid.GetToolTipText();
    };
    EXPECT_EQ(hover(grid.viewport(), CellCentre(0, kRange)), QStringLiteral("1 - 20"));
    EXPECT_TRUE(grid.IsToolTipVisible());
    const QRect cell = grid.visualRect(Model()->index(0, kRange));
    EXPECT_EQ(grid.ToolTipLabel()->geometry().topLeft(), grid.viewport()->mapToGlobal(cell.topLeft()));
    EXPECT_EQ(grid.ToolTipLabel()->font(), grid.font());
    // A cell without a tip hides it.
    EXPECT_EQ(hover(grid.viewport(), CellCentre(0, kNumber)), QString());
    EXPECT_FALSE(grid.IsToolTipVisible());

    // A text cut off by its cell shows whole.
    Model()->SetValue(0, kColour, QVariant::fromValue<uint>(RGB(0, 0, 255)));
    grid.setColumnWidth(kColour, 30);
    grid.viewport()->grab();
    EXPECT_EQ(hover(grid.viewport(), CellCentre(0, kColour) + QPoint(1, 0)), U("蓝"));

    // While a cell is edited no tip shows.
    grid.SetCurrentCell(1, kRange);
    Type("4");
    EXPECT_EQ(hover(grid.viewport(), CellCentre(2, kRange)), QString());
    Key(Qt::Key_Escape);

    // The row header shows the row's name.
    grid.verticalHeader()->show();
    QHeaderView* rows = grid.verticalHeader();
    EXPECT_EQ(hover(rows->viewport(), QPoint(5, rows->sectionViewportPosition(2) + 3)), QStringLiteral("CY-3"));
}

TEST_F(GridCtrl, AClickThatReachesATipGoesToTheCellUnderIt)
{
    // On X11 the tip can get the mouse though it asks to let it through.
    grid.SetCurrentCell(2, kRange);
    const QPoint centre = CellCentre(1, kRange);
    QTest::mouseMove(grid.viewport(), centre);
    ASSERT_TRUE(grid.IsToolTipVisible());
    QLabel* tip = grid.ToolTipLabel();
    const QPoint global = grid.viewport()->mapToGlobal(centre);
    grid.clearFocus();

    QTest::mousePress(tip, Qt::LeftButton, {}, tip->mapFromGlobal(global));
    EXPECT_FALSE(grid.IsToolTipVisible());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(grid.currentIndex(), Model()->index(1, kRange));
    EXPECT_TRUE(grid.hasFocus()) << "the click gives the grid the focus";
}

// A tip shown under the pointer takes it from the grid, which is told the pointer left: the tip
// stays while the pointer rests on it, and goes once the pointer leaves it and the grid.
TEST_F(GridCtrl, ATipThatTakesThePointerFromItsGridStaysUntilThePointerLeavesBoth)
{
    const QPoint centre = CellCentre(1, kRange);
    QTest::mouseMove(grid.viewport(), CellCentre(2, kState)); // the pointer comes from elsewhere
    QTest::mouseMove(grid.viewport(), centre);
    ASSERT_TRUE(grid.IsToolTipVisible());
    QLabel* tip = grid.ToolTipLabel();
    const QPoint global = grid.viewport()->mapToGlobal(centre);
    ASSERT_TRUE(tip->geometry().contains(global));

    QCursor::setPos(global);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.viewport(), &leave);
    EXPECT_TRUE(grid.IsToolTipVisible()) << "the grid's leave hid the tip under the pointer";
    EXPECT_EQ(grid.GetToolTipText(), QStringLiteral("1 - 20"));

    // Off the tip onto another cell of its grid: the grid decides, and shows that cell's tip.
    QCursor::setPos(grid.viewport()->mapToGlobal(CellCentre(0, kRange)));
    QTest::mouseMove(grid.viewport(), CellCentre(0, kRange));
    QEvent tipLeft(QEvent::Leave);
    QApplication::sendEvent(tip, &tipLeft);
    EXPECT_TRUE(grid.IsToolTipVisible());
    // Off the tip and the grid: it goes.
    QCursor::setPos(grid.mapToGlobal(QPoint(-50, -50)));
    QApplication::sendEvent(tip, &tipLeft);
    EXPECT_FALSE(grid.IsToolTipVisible());
    // And the grid's own leave hides a tip the pointer is not on.
    QTest::mouseMove(grid.viewport(), CellCentre(2, kState));
    QTest::mouseMove(grid.viewport(), centre);
    ASSERT_TRUE(grid.IsToolTipVisible());
    QCursor::setPos(grid.mapToGlobal(QPoint(-50, -50)));
    QApplication::sendEvent(grid.viewport(), &leave);
    EXPECT_FALSE(grid.IsToolTipVisible());
}

TEST_F(GridCtrl, BackgroundBrushSelectedRowsAndToolbarButtons)
{
    const QPoint belowRows(10, grid.rowViewportPosition(2) + grid.rowHeight(2) + 10);
    ASSERT_LT(belowRows.y(), grid.viewport()->height());
    const QColor base = grid.viewport()->grab().toImage().pixelColor(belowRows);
    grid.SetBackgroundBrush(QColor(255, 255, 0));
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(belowRows), QColor(255, 255, 0));
    grid.ClearBackgroundBrush();
    EXPECT_EQ(grid.viewport()->grab().toImage().pixelColor(belowRows), base);

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(0, kRange));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, CellCentre(2, kState));
    std::set<int> rows;
    CGridCtrlExt::GetSelectedRowSet(grid, rows);
    EXPECT_EQ(rows, (std::set<int>{0, 2}));
    CGridCtrlExt::RemoveRows(grid, rows, true);
    ASSERT_EQ(Model()->GetRowCount(), 1);
    EXPECT_EQ(Model()->GetRowName(0), QStringLiteral("CY-2"));

    QToolBar bar;
    for (UINT id = 100; id <= 105; ++id)
        bar.addAction(QString::number(id))->setData(id);
    bar.addAction(QStringLiteral("no id"));
    SetToolbarButtonsVisible(&bar, 101, 103, false);
    QStringList hidden;
    for (QAction* action : bar.actions())
        if (!action->isVisible())
            hidden << action->text();
    EXPECT_EQ(hidden, (QStringList{"101", "102", "103"}));
    SetToolbarButtonsVisible(&bar, 0, 1000, true);
    EXPECT_TRUE(bar.actions().at(2)->isVisible());
}


TEST(GridShots, EveryTextFitsInBothLanguages)
{
    const CStringTable saved = CurrentStringTable();
    const QString folder = QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language"));
    for (const char* abbrev : {"CHS", "ENU"}) {
        SCOPED_TRACE(abbrev);
        ASSERT_TRUE(CurrentStringTable().LoadFile(CStringTable::TablePath(folder, QStringLiteral("Hosmera"), abbrev)));
        std::unique_ptr<QWidget> window(CreateGridShotWidget());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->grab();
        const QList<CGridCtrlExt*> grids = window->findChildren<CGridCtrlExt*>();
        ASSERT_EQ(grids.size(), 2);
        for (CGridCtrlExt* grid : grids) {
            const CGridModel* model = grid->GetGridModel();
            for (int c = 0; c < model->GetColumnCount(); ++c) {
                EXPECT_LE(grid->horizontalHeader()->sectionSizeHint(c), grid->columnWidth(c)) << model->GetColumnTitle(c).toStdString();
                for (int r = 0; r < model->GetRowCount(); ++r)
                    EXPECT_FALSE(model->GetItem(r, c)->IsTruncated()) << r << "," << c;
            }
        }
        // The refused valve number and the selector's data index out of range.
        const QString invalid = QStringLiteral(":(%1)").arg(GridFaultWord(kFaultInvalid));
        EXPECT_EQ(grids[0]->GetGridModel()->data(grids[0]->GetGridModel()->index(1, 1)).toString(), "5" + invalid);
        EXPECT_EQ(grids[0]->GetGridModel()->GetItem(1, 1)->GetCellBackground(), kHeadingCellColour);
        EXPECT_EQ(grids[1]->GetGridModel()->data(grids[1]->GetGridModel()->index(2, 1)).toString(), "25" + invalid);
        EXPECT_EQ(grids[1]->GetGridModel()->GetItem(2, 1)->GetCellBackground(), kInvalidCellColour);
        EXPECT_FALSE(RenderGridShot().isNull());
    }
    CurrentStringTable() = saved;
}
