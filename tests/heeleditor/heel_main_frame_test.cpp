// The heel editor's main window driven through its commands and bars: the look kept for the next
// run, the tool box and colour bar reaching the view, the adjust-height and line-mode dialogs,
// and the apply that writes the picture back (or, when it cannot, keeps the editor open and
// says so). Also the frame's rules: looks, the size text and the action script.
#include "common/CanvasSharedMemory.h"
#include "common/StringTable.h"
#include "heeleditor/DrawSettings.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "heeleditor/HeelColours.h"
#include "heeleditor/widgets/ColorBar.h"
#include "heeleditor/widgets/DrawView.h"
#include "heeleditor/widgets/HeelDialogs.h"
#include "heeleditor/widgets/HeelIcons.h"
#include "heeleditor/widgets/KelvaryAboutDlg.h"
#include "heeleditor/widgets/KelvaryApp.h"
#include "heeleditor/widgets/KelvaryMainFrame.h"
#include "heeleditor/widgets/ToolBoxBarEx.h"
#include "platform/MessageBox.h"
#include "platform/NamedMapping.h"
#include "platform/x11/KeyboardLocks.h"
#include "tests/heeleditor/KelvaryTable.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelvary;

TEST(HeelFrameRules, LooksSizeTextAndStoreMessages)
{
    EXPECT_EQ(NormaliseLook(32826), 32826);
    EXPECT_EQ(NormaliseLook(32835), 32835);
    for (int bad : {0, 32825, 32836, -1}) EXPECT_EQ(NormaliseLook(bad), 32829) << bad;
    EXPECT_EQ(StyleOfLook(32826), LookStyle::Classic);
    EXPECT_EQ(StyleOfLook(32829), LookStyle::Standard);
    EXPECT_EQ(StyleOfLook(32835), LookStyle::Flat);
    EXPECT_EQ(StyleOfLook(32832), LookStyle::Flat);
    EXPECT_EQ(StyleOfLook(4711), LookStyle::Standard);
    // Every look has colours of its own, and its texts stand out from their grounds.
    std::set<QRgb> grounds;
    auto lightness = [](QRgb c) { return QColor::fromRgb(c).lightness(); };
    for (int id = int(kIdLookFirst); id <= int(kIdLookLast); ++id) {
        const LookColours c = ColoursOfLook(id);
        grounds.insert(c.window);
        EXPECT_GT(std::abs(lightness(c.window) - lightness(c.windowText)), 100) << id;
        EXPECT_GT(std::abs(lightness(c.base) - lightness(c.text)), 100) << id;
        EXPECT_GT(std::abs(lightness(c.highlight) - lightness(c.highlightedText)), 60) << id;
        const QPalette p = LookPalette(c);
        EXPECT_EQ(p.color(QPalette::Window).rgb(), c.window | 0xFF000000u) << id;
        EXPECT_EQ(p.color(QPalette::Highlight).rgb(), c.highlight | 0xFF000000u) << id;
    }
    EXPECT_EQ(grounds.size(), 10u);

    // The lock panes show their texts only while the lock is on.
    for (UINT id : {kIdIndicatorCaps, kIdIndicatorNum, kIdIndicatorScroll}) EXPECT_TRUE(LockPaneText(id, false).isEmpty()) << id;
    EXPECT_EQ(LockPaneText(kIdIndicatorCaps, true), QStringLiteral("CAP"));
    EXPECT_EQ(LockPaneText(kIdIndicatorNum, true), QStringLiteral("NUM"));
    EXPECT_EQ(LockPaneText(kIdIndicatorScroll, true), QStringLiteral("SCRL"));
    EXPECT_TRUE(LockPaneText(59140, true).isEmpty());

    EXPECT_EQ(CanvasSizeText(QString::fromUtf8("宽度：%d  高度：%d"), 144, 400), QString::fromUtf8("宽度：144  高度：400"));
    // Only two directives are read; anything else stands as it is.
    EXPECT_EQ(CanvasSizeText(QStringLiteral("%s %d %x %d %d"), 1, 2), QStringLiteral("%s 1 %x 2 %d"));

    KelvaryTableScope table("ENU");
    ASSERT_TRUE(table.loaded);
    const QString text = StoreFailureText(StoreFailure::CellBlockWrite);
    EXPECT_TRUE(text.startsWith(QStringLiteral("The heel picture was not applied: The cells"))) << text.toStdString();
    // Each refusal at start-up says why.
    EXPECT_TRUE(StartupRefusalText(StartupRefusal::None).isEmpty());
    std::set<QString> refusals;
    for (const StartupRefusal r : {StartupRefusal::Size, StartupRefusal::Cells}) {
        const QString refused = StartupRefusalText(r);
        EXPECT_TRUE(refused.startsWith(QStringLiteral("The pattern editor handed over data that is not a heel layer")))
            << refused.toStdString();
        refusals.insert(refused);
    }
    EXPECT_EQ(refusals.size(), 2u);
}

TEST(HeelFrameRules, ScriptLinesAreReadOrRefusedWithTheirLine)
{
    const ScriptParse ok = ParseKelvaryScript(QStringLiteral("# a comment\n\ntool 3\n fore 2 \npress 1 2\nmove 3 2\n"
                                                             "release 3 2\nback 0\ncommand 32859\n"));
    ASSERT_TRUE(ok.error.isEmpty()) << ok.error.toStdString();
    ASSERT_EQ(ok.steps.size(), 7u);
    EXPECT_EQ(ok.steps[0].kind, ScriptStep::Tool);
    EXPECT_EQ(ok.steps[0].line, 3);
    EXPECT_EQ(ok.steps[2].kind, ScriptStep::Press);
    EXPECT_EQ(ok.steps[2].a, 1);
    EXPECT_EQ(ok.steps[2].b, 2);
    EXPECT_EQ(ok.steps[6].a, 32859);

    for (const char* bad : {"tool 9", "tool", "fore 10", "press 1", "press -1 2", "move 1 2 3", "jump 1", "command x",
                            "command 0", "press 1 70000"}) {
        const ScriptParse p = ParseKelvaryScript(QStringLiteral("tool 1\n") + QString::fromLatin1(bad));
        EXPECT_TRUE(p.steps.empty()) << bad;
        EXPECT_TRUE(p.error.startsWith(QStringLiteral("line 2:"))) << bad << " " << p.error.toStdString();
    }
    EXPECT_FALSE(ParseKelvaryScript(QString(int(kMaxScriptBytes) + 1, QLatin1Char(' '))).error.isEmpty());
}

namespace {

class HeelMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_FALSE(qEnvironmentVariableIsSet(kCanvasMappingPrefixEnv));
        qputenv("HOS_CONFIG_DIR", QFile::encodeName(m_dir.path()));
        qputenv(kCanvasMappingPrefixEnv, QByteArray("heelframe") + QByteArray::number(QCoreApplication::applicationPid()) + "_");
        RemoveCanvasSharedMemory();
        TheDrawSettings() = DrawSettings{};
        m_style = QApplication::style()->name();
    }
    void TearDown() override
    {
        app.reset();
        RemoveCanvasSharedMemory();
        qunsetenv(kCanvasMappingPrefixEnv);
        qunsetenv("HOS_CONFIG_DIR");
        QApplication::setStyle(m_style);
        QApplication::setPalette(QApplication::style()->standardPalette());
        TheDrawSettings() = DrawSettings{};
    }

    // Kelvary as it starts, with the canvas that Hosmera left in the blocks it names on the
    // command line (none: blank).
    void Start(const CanvasBlockNames& blocks = {})
    {
        app = std::make_unique<CMyKelvaryApp>();
        QStringList arguments{QStringLiteral("kelvary")};
        if (!blocks.IsEmpty()) arguments += CanvasBlockArguments(blocks);
        ASSERT_TRUE(app->InitInstance(false, arguments));
        Frame()->resize(1000, 700);
        Frame()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    }
    CMainFrame* Frame() const { return app->Frame(); }
    CDrawView* View() const { return Frame()->View(); }
    QPoint At(int col, int row) const
    {
        const int z = View()->CellSize();
        return QPoint(col * z + z / 2, row * z + z / 2) - View()->ScrollPos();
    }
    void Stroke(int x0, int x1, int row)
    {
        QTest::mousePress(View()->viewport(), Qt::LeftButton, {}, At(x0, row));
        QTest::mouseMove(View()->viewport(), At(x1, row));
        QTest::mouseRelease(View()->viewport(), Qt::LeftButton, {}, At(x1, row));
    }
    // Runs a command whose modal dialog the function answers.
    template <class Dialog>
    void RunWithDialog(UINT id, std::function<void(Dialog&)> answer)
    {
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            seen = true;
            answer(*dlg);
        });
        EXPECT_TRUE(Frame()->RunCommand(id));
        EXPECT_TRUE(seen);
    }

    QTemporaryDir m_dir;
    QString m_style;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_scope{&m_boxes};
    std::unique_ptr<CMyKelvaryApp> app;
};

} // namespace

TEST_F(HeelMainFrameTest, WithoutHosmeraTheCanvasIsBlankAndTheBarsAreWired)
{
    KelvaryTableScope table("CHS");
    Start();
    EXPECT_EQ(Frame()->windowTitle(), QString::fromUtf8("袜跟提花"));
    // Started on its own, the program still has its icon.
    EXPECT_FALSE(Frame()->windowIcon().isNull());
    EXPECT_FALSE(QApplication::windowIcon().isNull());
    // Undo and redo are plain buttons: no drop-down of action names.
    for (const char* name : {"UndoButton", "RedoButton"}) {
        auto* button = Frame()->findChild<QToolButton*>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->menu()) << name;
        EXPECT_NE(button->popupMode(), QToolButton::MenuButtonPopup) << name;
        EXPECT_EQ(button->defaultAction(), Frame()->Action(QLatin1String(name) == QLatin1String("UndoButton") ? kIdEditUndo : kIdEditRedo));
    }
    EXPECT_EQ(View()->CanvasWidth(), 144);
    EXPECT_EQ(View()->CanvasHeight(), 400);
    EXPECT_EQ(Frame()->CanvasSizePane()->text(), QString::fromUtf8("宽度：144  高度：400"));
    for (UINT id : {kIdApply, kIdEditCut, kIdEditCopy, kIdEditPaste, kIdEditUndo, kIdEditRedo, kIdZoomIn, kIdZoomOut,
                    kIdSavePattern, kIdNewPattern})
        EXPECT_TRUE(Frame()->Action(id)) << id;
    // Kelvary has no file format: no Save As; the commands without behaviour are shown disabled.
    EXPECT_FALSE(Frame()->Action(57603));
    EXPECT_FALSE(Frame()->RunCommand(kIdSavePattern));
    EXPECT_FALSE(Frame()->Action(kIdImportBmp)->isEnabled());

    // The tool box's pen and the colour bar's green reach the view's strokes; undo takes it back.
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    EXPECT_EQ(View()->ToolType(), kToolFreePen);
    Frame()->ColorBar()->SetForeground(HeelColor(2));
    EXPECT_EQ(TheDrawSettings().foreground, HeelColor(2));
    Stroke(2, 6, 3);
    EXPECT_EQ(View()->m_working.Get(4, 3), 2);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the view keeps the mouse after the stroke";
    ASSERT_TRUE(Frame()->RunCommand(kIdEditUndo));
    EXPECT_EQ(View()->m_working.Get(4, 3), 0);
    EXPECT_TRUE(Frame()->RunCommand(kIdEditRedo));
    EXPECT_EQ(View()->m_working.Get(4, 3), 2);

    // The keys: Ctrl+Z undoes, Ctrl+Y redoes, with the texts of the table.
    EXPECT_EQ(Frame()->Action(kIdEditUndo)->text(), QString::fromUtf8("回撤"));
    EXPECT_EQ(Frame()->Action(kIdEditRedo)->text(), QString::fromUtf8("恢复"));
    Frame()->activateWindow();
    View()->setFocus();
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(View()->m_working.Get(4, 3), 0);
    QTest::keyClick(View(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(View()->m_working.Get(4, 3), 2);
}

// With the pen current, the Ctrl of a shortcut is the shortcut's modifier and no tap of Ctrl: the
// keys go through the window's shortcuts as typed, and the picture changes only by the commands.
TEST_F(HeelMainFrameTest, ShortcutsWithThePenCurrentNeverDraw)
{
    Start();
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    ASSERT_EQ(View()->ToolType(), kToolFreePen);
    Frame()->activateWindow();
    View()->setFocus();
    using Cells = std::set<std::pair<int, int>>;
    auto painted = [&] {
        Cells cells;
        for (int y = 0; y < View()->CanvasHeight(); ++y)
            for (int x = 0; x < View()->CanvasWidth(); ++x)
                if (View()->m_working.Get(x, y) != 0) cells.insert({x, y});
        return cells;
    };
    const std::pair<int, int> a{2, 2}, c{6, 2}, b{4, 2};
    for (const auto& [x, y] : {a, c, b}) QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, At(x, y));
    ASSERT_EQ(painted(), (Cells{a, b, c}));

    const struct
    {
        const char* what;
        Qt::Key key;
        Cells after;
    } steps[] = {
        {"undo with the pointer over the last click", Qt::Key_Z, {a, c}},
        {"undo again", Qt::Key_Z, {a}},
        {"redo with the pointer over a blank cell", Qt::Key_Y, {a, c}},
        {"redo again", Qt::Key_Y, {a, b, c}},
        {"undo once more", Qt::Key_Z, {a, c}},
        {"copy without a selection", Qt::Key_C, {a, c}},
        {"cut without a selection", Qt::Key_X, {a, c}},
        {"a Ctrl+key without a command", Qt::Key_K, {a, c}},
        {"paste", Qt::Key_V, {a, c}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.key == Qt::Key_Y) QTest::mouseMove(View()->viewport(), At(9, 5));
        QTest::keyClick(View(), step.key, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(painted(), step.after);
    }

    // The keyboard stroke still draws: Ctrl, the right arrow three times, Ctrl.
    if (View()->ToolType() != kToolFreePen) QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    View()->setFocus();
    QTest::mouseMove(View()->viewport(), At(9, 5));
    QTest::keyClick(View(), Qt::Key_Control);
    for (int i = 0; i < 3; ++i) QTest::keyClick(View(), Qt::Key_Right);
    QTest::keyClick(View(), Qt::Key_Control);
    EXPECT_EQ(painted(), (Cells{a, c, {9, 5}, {10, 5}, {11, 5}, {12, 5}}));
}

TEST_F(HeelMainFrameTest, AStandAloneKelvaryNeverOpensAnOldBlock)
{
    // Blocks under the plain names and under a hand-over's names, as an earlier run left them:
    // a Kelvary started without names shows the blank default canvas.
    const CanvasSizeBlock size{10, 6};
    const std::vector<BYTE> cells(60, 4);
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 60));
    ASSERT_TRUE(CreateHandOverBlocks(60));
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 60));
    Start();
    EXPECT_EQ(View()->CanvasWidth(), 144);
    EXPECT_EQ(View()->CanvasHeight(), 400);
    EXPECT_FALSE(app->Canvas().handOver);
    // Its apply writes nothing and closes.
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    EXPECT_TRUE(Frame()->Applied());
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(HeelMainFrameTest, TheLookOfOneRunIsTheLookOfTheNext)
{
    Start();
    EXPECT_EQ(Frame()->Look(), 32829);
    EXPECT_TRUE(Frame()->Action(32829)->isChecked());
    // Each look brings its own colours: the flat looks by the platform's flat style, the oldest
    // by the plain one.
    const struct
    {
        int id;
        const char* style;
    } looks[] = {{32832, "fusion"}, {32826, "windows"}, {32828, "fusion"}, {32835, "fusion"}};
    for (const auto& look : looks) {
        ASSERT_TRUE(Frame()->RunCommand(UINT(look.id))) << look.id;
        EXPECT_TRUE(Frame()->Action(UINT(look.id))->isChecked()) << look.id;
        EXPECT_EQ(QApplication::style()->name().toLower(), QString::fromLatin1(look.style)) << look.id;
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgb(), ColoursOfLook(look.id).window | 0xFF000000u)
            << look.id;
        // The windows take the colours as the change reaches them.
        QCoreApplication::processEvents();
        EXPECT_EQ(Frame()->palette().color(QPalette::Window).rgb(), ColoursOfLook(look.id).window | 0xFF000000u)
            << look.id;
    }
    app.reset();
    Start();
    EXPECT_EQ(Frame()->Look(), 32835);
    EXPECT_TRUE(Frame()->Action(32835)->isChecked());
}

TEST_F(HeelMainFrameTest, ASettingsFileThatIsAPipeIsNamedAndLeftAsItIs)
{
    // The editor starts with the default look, says in its own language which file it cannot
    // use and why, keeps a new look for the run only and never waits on the pipe.
    const QString settings = m_dir.filePath(QStringLiteral("Veltaworks/Kelvary.ini"));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, settings));
    EXPECT_TRUE(testsupport::RunFreeingFifo(settings, [&] {
        Start();
        EXPECT_EQ(Frame()->Look(), 32829);
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        const QString text = m_boxes.shown[0].text;
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("无法使用设置文件 ") + settings)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8("这不是普通文件。"))) << text.toStdString();
        EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
        ASSERT_TRUE(Frame()->RunCommand(32832));
        EXPECT_EQ(Frame()->Look(), 32832);
        app.reset();
    }));
    EXPECT_TRUE(QFileInfo(settings).exists());
    EXPECT_FALSE(QFileInfo(settings).isFile());
    EXPECT_EQ(QDir(QFileInfo(settings).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("Kelvary.ini")});
}

TEST_F(HeelMainFrameTest, ASettingsFileSwappedForAPipeWhileRunningIsToldOnceAndLeftAsItIs)
{
    // Started on a regular file, which becomes a pipe: a new look is kept for the run, the first
    // write that cannot reach the file says so naming it, later ones say nothing, nothing waits.
    const QString settings = m_dir.filePath(QStringLiteral("Veltaworks/Kelvary.ini"));
    ASSERT_TRUE(testsupport::WriteAll(settings, "[Settings]\nApplicationLook=32829\n"));
    Start();
    ASSERT_TRUE(m_boxes.shown.empty());
    ASSERT_TRUE(QFile::remove(settings));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, settings));
    EXPECT_TRUE(testsupport::RunFreeingFifo(settings, [&] {
        ASSERT_TRUE(Frame()->RunCommand(32832));
        EXPECT_EQ(Frame()->Look(), 32832);
        ASSERT_TRUE(Frame()->RunCommand(32826));
        EXPECT_EQ(Frame()->Look(), 32826);
        app.reset();
    }));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    const QString text = m_boxes.shown[0].text;
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("无法写入设置文件 ") + settings)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("这不是普通文件。"))) << text.toStdString();
    EXPECT_EQ(m_boxes.shown[0].flags & MB_ICONMASK, MB_ICONWARNING);
    EXPECT_TRUE(QFileInfo(settings).exists());
    EXPECT_FALSE(QFileInfo(settings).isFile());
    EXPECT_EQ(QDir(QFileInfo(settings).absolutePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
              QStringList{QStringLiteral("Kelvary.ini")});
}

TEST_F(HeelMainFrameTest, AdjustHeightResizesTheViewAndLineModeSetsTheLine)
{
    Start();
    RunWithDialog<CDlgHeight>(kIdAdjustHeight, [](CDlgHeight& dlg) {
        EXPECT_EQ(dlg.HeightEdit()->text(), QStringLiteral("400"));
        dlg.HeightEdit()->setText(QStringLiteral("520"));
        dlg.accept();
    });
    EXPECT_EQ(View()->CanvasHeight(), 520);
    EXPECT_EQ(TheDrawSettings().block.targetHeight, 520);
    EXPECT_EQ(Frame()->CanvasSizePane()->text().right(3), QStringLiteral("520"));
    EXPECT_TRUE(Frame()->Action(kIdEditUndo)->isEnabled());
    // The written size stays the start-up size.
    EXPECT_EQ(app->Canvas().size.height, 400);

    RunWithDialog<CLineMode>(kIdLineMode, [](CLineMode& dlg) {
        dlg.LineTypeEdit()->setText(QStringLiteral("3"));
        dlg.LineGapEdit()->setText(QStringLiteral("2"));
        dlg.accept();
    });
    EXPECT_EQ(TheDrawSettings().block.lineType, 3);
    EXPECT_EQ(TheDrawSettings().block.lineGap, 2);
}

TEST_F(HeelMainFrameTest, ApplyWritesTheStartupSizeBackOrKeepsTheEditorOpen)
{
    // Hosmera left a 10 x 6 layer, but its cell block is one cell short: refused at start-up with
    // a message, no window (a block shrunk later refuses the apply, below).
    const CanvasSizeBlock size{10, 6};
    std::optional<CanvasBlockNames> blocks = CreateHandOverBlocks(59);
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    std::vector<BYTE> cells(60, 0);
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 59));
    app = std::make_unique<CMyKelvaryApp>();
    ASSERT_TRUE(app->InitInstance(false, QStringList{QStringLiteral("kelvary")} + CanvasBlockArguments(*blocks)));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, StartupRefusalText(StartupRefusal::Incomplete));
    EXPECT_EQ(Frame(), nullptr);

    // With a block of the right size the apply writes and closes.
    app.reset();
    RemoveCanvasSharedMemory();
    blocks = CreateHandOverBlocks(60);
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 60));
    Start(*blocks);
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    Stroke(1, 3, 2);
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    EXPECT_TRUE(Frame()->Applied());
    EXPECT_FALSE(Frame()->isVisible());
    std::vector<BYTE> back(60, 0);
    ASSERT_TRUE(ReadCanvasDibFromSharedMemory(60, back.data()));
    EXPECT_NE(back, cells);
    CanvasSizeBlock read;
    ASSERT_TRUE(ReadCanvasSizeFromSharedMemory(&read));
    EXPECT_EQ(read.width, 10);
    EXPECT_EQ(read.height, 6);
}

namespace {

// Another process of the user gives the shared block of the name a new size.
bool ResizeFromAnotherProcess(const QString& name, qint64 bytes)
{
    const QByteArray system = CNamedMapping::SystemName(name).toLatin1();
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        const int fd = ::shm_open(system.constData(), O_RDWR, 0);
        ::_exit(fd >= 0 && ::ftruncate(fd, off_t(bytes)) == 0 ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// Each apply takes Hosmera's cell block as it is at that moment: refused while another process
// keeps it shrunk, written once it is back at its full size.
TEST_F(HeelMainFrameTest, AnApplyRefusedForAShrunkBlockIsNotRefusedOnceTheBlockIsWhole)
{
    // Hosmera's blocks, held as Hosmera holds them: Kelvary opens them itself.
    const QString tag = QString::fromLatin1(qgetenv(kCanvasMappingPrefixEnv))
        + QStringLiteral("hos%1-5a9-").arg(QCoreApplication::applicationPid());
    const std::optional<CanvasBlockNames> blocks =
        CanvasBlockNames{tag + QLatin1String(kCanvasSizeMapping), tag + QLatin1String(kCanvasDibMapping)};
    CNamedMapping hosmeraSize, hosmeraCells;
    ASSERT_TRUE(hosmeraSize.CreateNew(blocks->size, kCanvasSizeBytes));
    BYTE size[8];
    EncodeCanvasSize(CanvasSizeBlock{10, 6}, size);
    ASSERT_TRUE(hosmeraSize.Write(0, size, 8));
    const std::vector<BYTE> cells(60, 0);
    ASSERT_TRUE(hosmeraCells.CreateNew(blocks->cells, 60));
    ASSERT_TRUE(hosmeraCells.Write(0, cells.data(), 60));
    Start(*blocks);
    ASSERT_TRUE(app->Canvas().handOver);
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    Stroke(1, 3, 2);

    ASSERT_TRUE(ResizeFromAnotherProcess(blocks->cells, 30));
    for (int attempt = 1; attempt <= 2; ++attempt) {
        ASSERT_TRUE(Frame()->RunCommand(kIdApply));
        ASSERT_EQ(m_boxes.shown.size(), std::size_t(attempt));
        EXPECT_EQ(m_boxes.shown.back().text, StoreFailureText(StoreFailure::CellBlockWrite));
        EXPECT_FALSE(Frame()->Applied());
        EXPECT_TRUE(Frame()->isVisible());
    }
    ASSERT_TRUE(ResizeFromAnotherProcess(blocks->cells, 60));
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    EXPECT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_TRUE(Frame()->Applied());
    EXPECT_FALSE(Frame()->isVisible());
    std::vector<BYTE> back(60, 0);
    ASSERT_TRUE(hosmeraCells.Read(0, back.data(), 60));
    EXPECT_EQ(back, app->Canvas().pixels);
    EXPECT_NE(back, cells);
}

// Blocks holding no heel layer are refused at start-up with a message: no window, nothing written
// back. A picture drawn with a colour that the pattern's heel layer cannot take (black, 16) is
// not applied: the editor stays open, and Hosmera's blocks keep what they held.
TEST_F(HeelMainFrameTest, NoHeelLayerIsTakenAndNoneIsHandedBack)
{
    const QString tag = QString::fromLatin1(qgetenv(kCanvasMappingPrefixEnv))
        + QStringLiteral("hos%1-6b1-").arg(QCoreApplication::applicationPid());
    const CanvasBlockNames blocks{tag + QLatin1String(kCanvasSizeMapping), tag + QLatin1String(kCanvasDibMapping)};
    CNamedMapping hosmeraSize, hosmeraCells;
    ASSERT_TRUE(hosmeraSize.CreateNew(blocks.size, kCanvasSizeBytes));
    BYTE size[8];
    EncodeCanvasSize(CanvasSizeBlock{10, 6}, size);
    ASSERT_TRUE(hosmeraSize.Write(0, size, 8));
    std::vector<BYTE> cells(60, 0xFF);
    ASSERT_TRUE(hosmeraCells.CreateNew(blocks.cells, 60));
    ASSERT_TRUE(hosmeraCells.Write(0, cells.data(), 60));

    app = std::make_unique<CMyKelvaryApp>();
    ASSERT_TRUE(app->InitInstance(false, QStringList{QStringLiteral("kelvary")} + CanvasBlockArguments(blocks)));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, StartupRefusalText(StartupRefusal::Cells));
    EXPECT_FALSE(m_boxes.shown[0].text.isEmpty());
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_TRUE(app->Refused());
    app->ExitInstance();
    app.reset();
    std::vector<BYTE> back(60, 0);
    ASSERT_TRUE(hosmeraCells.Read(0, back.data(), 60));
    EXPECT_EQ(back, cells);

    // A heel layer, a stroke in black, applied: refused, and the editor stays open.
    m_boxes.shown.clear();
    cells.assign(60, 0);
    ASSERT_TRUE(hosmeraCells.Write(0, cells.data(), 60));
    Start(blocks);
    ASSERT_EQ(app->Canvas().refusal, StartupRefusal::None);
    EXPECT_TRUE(m_boxes.shown.empty());
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    Frame()->ColorBar()->SetForeground(HeelColor(kBlackIndex));
    Stroke(1, 3, 2);
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, StoreFailureText(StoreFailure::NotHeelColours));
    EXPECT_FALSE(Frame()->Applied());
    EXPECT_TRUE(Frame()->isVisible());
    ASSERT_TRUE(hosmeraCells.Read(0, back.data(), 60));
    EXPECT_EQ(back, cells);
    ASSERT_TRUE(hosmeraSize.Read(0, size, 8));
    EXPECT_EQ(DecodeCanvasSize(size).width, 10);
}

// Heel areas whose expansion runs past the canvas's last row, or a heel that would not reopen as
// drawn: the designer is asked first and can go back to editing.
TEST(HeelApplyCheck, CutCellsAndPicturesThatWouldNotReopen)
{
    const int w = 72, h = 100;
    const auto areas = [&](std::initializer_list<std::pair<int, int>> rowRanges) {
        std::vector<BYTE> picture(std::size_t(w * h), 0);
        for (const auto& [first, last] : rowRanges)
            for (int y = first; y <= last; ++y)
                for (int x = 0; x < 26; ++x) {
                    picture[std::size_t(y * w + 5 + x)] = 1;
                    picture[std::size_t(y * w + 40 + x)] = 2;
                }
        return picture;
    };
    const HeelSettings settings;
    // Two areas side by side in rows 60..90: the second is stacked below the first, 22 of its 31
    // rows fall past row 99.
    const HeelApplyFindings cut = CheckHeelApply(areas({{60, 90}}), w, h, settings);
    EXPECT_EQ(cut.cutCells, 22 * 26);
    EXPECT_FALSE(cut.reopensAsDrawn);
    EXPECT_TRUE(cut.Any());
    EXPECT_TRUE(HeelApplyQuestion(cut).contains(QString::number(22 * 26)));
    // The same pair higher up fits and reopens as drawn.
    EXPECT_FALSE(CheckHeelApply(areas({{10, 19}}), w, h, settings).Any());
    // Two pairs closer than their height: nothing is cut, but they would not come back as drawn.
    const HeelApplyFindings close = CheckHeelApply(areas({{10, 19}, {25, 34}}), w, h, settings);
    EXPECT_EQ(close.cutCells, 0);
    EXPECT_FALSE(close.reopensAsDrawn);
}

// Cells of colours 8 and 9 that the expansion removes are named in the apply's question: those
// drawn in the picture, and those of the sent layer that the layer's own expansion does not put
// back; the marks it does put back are not named.
TEST(HeelApplyCheck, MarksTheExpansionRemovesAreNamed)
{
    KelvaryTableScope table("CHS");
    ASSERT_TRUE(table.loaded);
    const int w = 40, h = 30;
    std::vector<BYTE> picture(std::size_t(w * h), 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 4; x <= 12; ++x) picture[std::size_t(y * w + x)] = 2;
    HeelSettings gaps;
    gaps.leftGap = 2;
    gaps.rightGap = 3;
    CanvasState sent;
    sent.size = CanvasSizeBlock{w, h};
    const std::optional<std::vector<BYTE>> layer = CanvasFromDisplay(picture, w, h, gaps);
    ASSERT_TRUE(layer);
    ASSERT_EQ(std::count(layer->begin(), layer->end(), BYTE(8)), 8);
    sent.pixels = *layer;
    HeelSettings settings;
    InferGapsFromCanvas(sent.pixels, w, h, settings);
    EXPECT_FALSE(CheckHeelApply(picture, w, h, settings, &sent).Any()) << "the layer's own marks come back";

    struct Case
    {
        const char* what;
        std::vector<std::pair<int, BYTE>> drawn; // cells set in the picture
        std::vector<std::pair<int, BYTE>> inLayer; // cells set in the sent layer
        std::int64_t removed;
    };
    for (const Case& c : {Case{"an 8 and a 9 drawn in the picture", {{25 * w + 3, 8}, {26 * w + 30, 9}}, {}, 2},
                          Case{"a 9 drawn in Hosmera's layer", {}, {{22 * w + 20, 9}}, 1},
                          Case{"an 8 and a 9 in the layer's first half-row, which the apply keeps", {}, {{0, 8}, {5, 9}}, 0},
                          Case{"both", {{1 * w + 1, 9}}, {{3 * w + 30, 8}, {4 * w + 30, 8}}, 3}}) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> edited = picture;
        for (const auto& [at, v] : c.drawn) edited[std::size_t(at)] = v;
        CanvasState other = sent;
        for (const auto& [at, v] : c.inLayer) other.pixels[std::size_t(at)] = v;
        const HeelApplyFindings findings = CheckHeelApply(edited, w, h, settings, &other);
        EXPECT_EQ(findings.removedMarks, c.removed);
        EXPECT_EQ(findings.Any(), c.removed > 0);
        if (c.removed > 0) {
            const QString question = HeelApplyQuestion(findings);
            EXPECT_TRUE(question.contains(QStringLiteral("有 %1 个颜色为 8 或 9 的针格").arg(c.removed)))
                << question.toStdString();
        }
    }
}

// An apply with nothing edited hands back the layer as it was sent, also the cells of its first
// half-row that the picture does not show (cells at (0, 0) and (5, 0)); after a Yes to the
// apply's question, a write-back that fails keeps the editor open with the drawing as it was.
TEST_F(HeelMainFrameTest, AnUneditedApplyHandsTheLayerBackAsSentAndARefusalAfterYesKeepsTheDrawing)
{
    const int w = 40, h = 30;
    std::vector<BYTE> picture(std::size_t(w * h), 0);
    for (int y = 8; y < 16; ++y)
        for (int x = 4; x <= 12; ++x) picture[std::size_t(y * w + x)] = 2;
    HeelSettings gaps;
    gaps.leftGap = 1;
    gaps.rightGap = 2;
    std::optional<std::vector<BYTE>> layer = CanvasFromDisplay(picture, w, h, gaps);
    ASSERT_TRUE(layer);
    (*layer)[0] = 3;
    (*layer)[5] = 5;
    const CanvasSizeBlock size{w, h};
    std::optional<CanvasBlockNames> blocks = CreateHandOverBlocks(qint64(layer->size()));
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(layer->data(), qint64(layer->size())));
    Start(*blocks);
    ASSERT_EQ(View()->WorkingPixels(), picture);
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.shown[0].text.toStdString();
    EXPECT_TRUE(Frame()->Applied());
    std::vector<BYTE> back(layer->size(), 0);
    ASSERT_TRUE(ReadCanvasDibFromSharedMemory(qint64(back.size()), back.data()));
    EXPECT_EQ(back, *layer);

    // Cut cells (two areas side by side in the last rows) and a failing write-back: the block
    // shrunk by another process, or a colour the heel layer cannot take (black).
    for (const bool black : {false, true}) {
        SCOPED_TRACE(black ? "black" : "a shrunk block");
        app.reset();
        RemoveCanvasSharedMemory();
        m_boxes.shown.clear();
        blocks = CreateHandOverBlocks(qint64(layer->size()));
        ASSERT_TRUE(blocks);
        ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
        ASSERT_TRUE(WriteCanvasDibToSharedMemory(layer->data(), qint64(layer->size())));
        Start(*blocks);
        QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
        for (int row = 25; row < h; ++row) {
            TheDrawSettings().foreground = HeelColor(1);
            Stroke(2, 8, row);
            TheDrawSettings().foreground = HeelColor(4);
            Stroke(24, 30, row);
        }
        if (black) {
            TheDrawSettings().foreground = HeelColor(kBlackIndex);
            Stroke(2, 4, 20);
        } else {
            ASSERT_TRUE(ResizeFromAnotherProcess(blocks->cells, 100));
        }
        const std::vector<BYTE> drawn = View()->WorkingPixels();
        m_boxes.answers = {IDYES, IDOK};
        ASSERT_TRUE(Frame()->RunCommand(kIdApply));
        ASSERT_EQ(m_boxes.shown.size(), 2u);
        EXPECT_EQ(m_boxes.shown[1].text, StoreFailureText(black ? StoreFailure::NotHeelColours : StoreFailure::CellBlockWrite));
        EXPECT_FALSE(Frame()->Applied());
        EXPECT_TRUE(Frame()->isVisible());
        EXPECT_EQ(View()->WorkingPixels(), drawn);
        EXPECT_EQ(app->Canvas().pixels, *layer) << "the canvas as sent is kept for the next apply";
    }
}

// Blocks whose cells are fewer than their size says, or whose size block is short, are refused
// at start-up with the message: no window, nothing written back.
TEST_F(HeelMainFrameTest, BlocksShorterThanTheirSizeAreRefusedAtStartup)
{
    struct Case
    {
        CanvasSizeBlock size;
        qint64 sizeBytes;
        qint64 cellBytes;
    };
    int n = 0;
    for (const Case& c : {Case{{40, 30}, 8, 100}, Case{{40, 30}, 4, 1200}, Case{{40, 31}, 8, 1200}}) {
        SCOPED_TRACE(testing::Message() << c.size.width << " x " << c.size.height << ", " << c.sizeBytes << " + "
                                        << c.cellBytes << " bytes");
        m_boxes.shown.clear();
        const QString tag = QString::fromLatin1(qgetenv(kCanvasMappingPrefixEnv))
            + QStringLiteral("hos%1-7c%2-").arg(QCoreApplication::applicationPid()).arg(++n);
        const CanvasBlockNames blocks{tag + QLatin1String(kCanvasSizeMapping), tag + QLatin1String(kCanvasDibMapping)};
        CNamedMapping hosmeraSize, hosmeraCells;
        ASSERT_TRUE(hosmeraSize.CreateNew(blocks.size, c.sizeBytes));
        BYTE size[8];
        EncodeCanvasSize(c.size, size);
        ASSERT_TRUE(hosmeraSize.Write(0, size, std::min<qint64>(c.sizeBytes, 8)));
        const std::vector<BYTE> cells(std::size_t(c.cellBytes), 2);
        ASSERT_TRUE(hosmeraCells.CreateNew(blocks.cells, c.cellBytes));
        ASSERT_TRUE(hosmeraCells.Write(0, cells.data(), c.cellBytes));

        app = std::make_unique<CMyKelvaryApp>();
        ASSERT_TRUE(app->InitInstance(false, QStringList{QStringLiteral("kelvary")} + CanvasBlockArguments(blocks)));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_EQ(m_boxes.shown[0].text, StartupRefusalText(StartupRefusal::Incomplete));
        EXPECT_EQ(Frame(), nullptr);
        EXPECT_TRUE(app->Refused());
        EXPECT_TRUE(app->Canvas().pixels.empty());
        app->ExitInstance();
        app.reset();
        std::vector<BYTE> back(cells.size(), 0);
        ASSERT_TRUE(hosmeraCells.Read(0, back.data(), qint64(back.size())));
        EXPECT_EQ(back, cells);
    }
}

TEST_F(HeelMainFrameTest, ApplyAsksBeforeCuttingCellsAndCanGoBack)
{
    const CanvasSizeBlock size{10, 6};
    const std::optional<CanvasBlockNames> blocks = CreateHandOverBlocks(60);
    ASSERT_TRUE(blocks);
    ASSERT_TRUE(WriteCanvasSizeToSharedMemory(&size));
    std::vector<BYTE> cells(60, 0);
    ASSERT_TRUE(WriteCanvasDibToSharedMemory(cells.data(), 60));
    Start(*blocks);
    ASSERT_EQ(View()->CanvasWidth(), 10);
    // Two areas side by side in the last three rows: the second would be stacked past the end.
    QTest::mouseClick(Frame()->ToolBox()->ToolButton(kToolFreePen), Qt::LeftButton);
    TheDrawSettings().foreground = HeelColor(1);
    for (int row = 3; row < 6; ++row)
        Stroke(0, 2, row);
    TheDrawSettings().foreground = HeelColor(2);
    for (int row = 3; row < 6; ++row)
        Stroke(6, 8, row);
    const std::vector<BYTE> drawn = View()->WorkingPixels();

    m_boxes.answers = {IDNO};
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QStringLiteral("9"))) << m_boxes.shown[0].text.toStdString();
    EXPECT_FALSE(Frame()->Applied());
    EXPECT_TRUE(Frame()->isVisible());
    EXPECT_EQ(View()->WorkingPixels(), drawn) << "the picture stays for editing";

    m_boxes.answers = {IDYES};
    ASSERT_TRUE(Frame()->RunCommand(kIdApply));
    EXPECT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_TRUE(Frame()->Applied());
}

TEST_F(HeelMainFrameTest, TheAboutBoxAndTheLockPanes)
{
    KelvaryTableScope table("CHS");
    Start();
    // The about command is on the Help menu.
    auto* help = Frame()->findChild<QMenu*>(QStringLiteral("HelpMenu"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->actions().contains(Frame()->Action(kIdAppAbout)));
    RunWithDialog<CAboutDlg>(kIdAppAbout, [](CAboutDlg& dlg) {
        // Kelvary's interface is Chinese.
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("关于袜跟提花"));
        EXPECT_EQ(dlg.Text(CAboutDlg::kVersionText)->text(), QString::fromUtf8("袜跟提花 1.0 版"));
        EXPECT_TRUE(dlg.Text(CAboutDlg::kNoticeText)->text().startsWith(QString::fromUtf8("版权所有")));
        // The program's icon, and the link button, which leads nowhere while the installation
        // names no site.
        auto* icon = dlg.findChild<QLabel*>(QStringLiteral("ID_%1").arg(CAboutDlg::kIcon));
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->pixmap().isNull());
        EXPECT_EQ(icon->pixmap().toImage(), KelvaryProgramIcon().pixmap(32, 32).toImage());
        EXPECT_TRUE(dlg.Site().isEmpty());
        EXPECT_TRUE(dlg.Button(CAboutDlg::kLinkButton)->isVisible());
        EXPECT_FALSE(dlg.Button(CAboutDlg::kLinkButton)->isEnabled());
        QTest::mouseClick(dlg.Button(CAboutDlg::kOkButton), Qt::LeftButton);
    });
    EXPECT_FALSE(QApplication::activeModalWidget());

    // Off the X server the locks read as off: the three panes stand, empty.
    EXPECT_EQ(QueryKeyboardLocks(), KeyboardLocks{});
    for (UINT id : {kIdIndicatorCaps, kIdIndicatorNum, kIdIndicatorScroll}) {
        QLabel* pane = Frame()->LockPane(id);
        ASSERT_TRUE(pane) << id;
        EXPECT_TRUE(pane->isVisible()) << id;
        EXPECT_TRUE(pane->text().isEmpty()) << id;
        EXPECT_GE(pane->width(), pane->fontMetrics().horizontalAdvance(LockPaneText(id, true))) << id;
    }
}
