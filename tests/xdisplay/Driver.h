// Driving the built programs through the test's own X server as a designer does: each test gets
// fresh home, settings, runtime and program folders (the program folder a copy of the shipped
// installation), starts the real hosmera (which starts the real kelvary) on the xcb platform,
// and finds what it clicks from the screen: pictures the programs draw, the pattern grid that
// Ctrl+G switches, the rows of a drop-down list.
#pragma once

#include "patterndata/FileTypes.h"
#include "platform/WinTypes.h"
#include "tests/xdisplay/XSession.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CBASEDATA;

namespace xdisplay {

// The cells of a pattern view on the screen.
struct PatternGrid
{
    QPoint origin; // top-left of cell (0, 0)
    int cell = 0;  // pixels per cell
    int width = 0;
    int height = 0;

    QPoint At(int col, int row) const { return origin + QPoint(col * cell + cell / 2, row * cell + cell / 2); }
};

// What the screen shows in one cell.
enum class Shown
{
    Empty, // white
    Ink,   // the first colour (red)
    Other,
};

// The machines of the shipped installation, in the order of its machine dialog.
enum class ShippedMachine
{
    SixFeeder = 0,
    TwoFeeder = 1,
    Terry = 2,
    SevenFeederTerry = 3,
};

// The pieces of two pictures of one place that differ (pixels that hang together), as
// rectangles in the pictures.
std::vector<QRect> ChangedPieces(const QImage& before, const QImage& after);
// Two pictures differ.
inline bool Differ(const QImage& a, const QImage& b) { return a.size() != b.size() || a != b; }

class XDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static XSession& X() { return XSession::Get(); }

    // Starts a program of the build (hosmera or kelvary) in the test's folders; language is the
    // locale the designer's system runs in.
    QProcess* Start(const QString& program, const QStringList& arguments = {}, const QString& locale = QStringLiteral("zh_CN.UTF-8"));
    qint64 Pid(QProcess* process) const { return process ? process->processId() : 0; }
    // Sets a variable of the environment of the programs started from now on in this test, or,
    // with a null value, takes it out of it.
    void SetProgramEnvironment(const QString& name, const QString& value) { m_environment.emplace_back(name, value); }

    // The windows of a process: its main window (the largest normal one), its dialogs, its
    // menus and drop-downs.
    std::optional<TopWindow> MainWindow(qint64 pid) const;
    // The title of its main window; empty while there is none.
    QString MainTitle(qint64 pid) const;
    // A window of pid that is not main, no menu and no tooltip, waited for.
    std::optional<TopWindow> WaitForDialog(qint64 pid, qint64 mainId, int timeoutMs = kWaitMs) const;
    // A window once its picture has settled and it keeps its place: a dialog can be placed or
    // sized again once it shows, by the program or the window manager. shown itself when it is
    // gone.
    TopWindow Settled(const TopWindow& shown, int timeoutMs = kWaitMs) const;
    std::optional<TopWindow> WaitForMainWindow(qint64 pid, int timeoutMs = kLongWaitMs) const;
    // A popup (override-redirect) window of pid, waited for.
    std::optional<TopWindow> WaitForPopup(qint64 pid, int timeoutMs = kWaitMs) const;
    bool WaitForNoPopup(qint64 pid, int timeoutMs = kWaitMs) const;
    bool WaitForWindowGone(unsigned long id, int timeoutMs = kWaitMs) const;
    // Right-clicks at point, then clicks the entry of the popup menu of pid that shows text; false
    // when the menu shows no such entry (it is closed with Escape then).
    bool ChooseFromMenu(qint64 pid, QPoint point, const QString& text) const;
    // A dialog of pid other than its main window and the window beside (the dialog a box or a
    // picker opens over, say).
    std::optional<TopWindow> OtherDialog(qint64 pid, qint64 mainId, qint64 besideId) const;
    // Waits until a program of the test has ended (after File > Exit): QProcess learns of the end
    // only from its own wait or an event loop, which the polling waits of this layer do not run.
    bool WaitForEnd(QProcess* process, int timeoutMs = kLongWaitMs) const;
    // Answers the message boxes of the process that come up over the window with their default
    // button until the window is gone; false when it is still there after timeoutMs.
    bool AnswerUntilGone(qint64 pid, qint64 mainId, const TopWindow& window, int timeoutMs = kWaitMs) const;
    // After a save was asked for: answers every message box of pid over its main window with
    // Enter until the file at path holds a pattern other than before that the reader of fileType
    // for the six-feeder machine takes, and the box that reports the save was answered; false
    // when that does not happen within timeoutMs.
    bool WaitForSavedPattern(qint64 pid, qint64 mainId, const QString& path, const QByteArray& before,
                             int timeoutMs = kLongWaitMs, int fileType = kFileTypePAT) const;
    // Ctrl+S to the window that has the keys, the save waited for (WaitForSavedPattern, a failure
    // added when it does not come) and every box that still comes within answerMs answered with
    // Enter; the file read back as a pattern, or null when it was not saved or a box stayed.
    std::unique_ptr<CBASEDATA> SaveAndReadPattern(qint64 pid, const TopWindow& main, const QString& path,
                                                  const QByteArray& before, int answerMs = 2000);

    // Starts Hosmera; when the machine dialog comes first, the machine is chosen there. The main
    // window when it shows.
    std::optional<TopWindow> StartHosmera(QProcess** process, const QStringList& arguments = {},
                                          const QString& locale = QStringLiteral("zh_CN.UTF-8"),
                                          ShippedMachine machine = ShippedMachine::SixFeeder);
    // The rest of that start once Hosmera (pid) shows no window but its next: the machine chosen
    // when the dialog comes, then the main window.
    std::optional<TopWindow> ChooseMachineIfAsked(qint64 pid, ShippedMachine machine = ShippedMachine::SixFeeder);

    // Sends the key once window has the keyboard focus: a key sent to a box that has just
    // mapped would go to the window under it.
    void PressOn(const TopWindow& window, const QString& key = QStringLiteral("Return")) const;
    // A click on a neutral place of the window (its status bar), which makes it the one that
    // takes the keys.
    void Focus(const TopWindow& window);
    // The mouse opens the first menu of the window's menu bar (File), which then closes with
    // Escape.
    void ExpectFileMenuOpensWithTheMouse(const TopWindow& window);

    // Finds where the picture (its opaque pixels) is drawn inside area; the top-left of it on
    // the screen.
    std::optional<QPoint> FindPicture(const QImage& picture, const QRect& area) const;
    // The centre of the tool box button of a tool.
    std::optional<QPoint> ToolButton(const TopWindow& main, int toolId) const;
    // Picks a tool in the tool box.
    void ChooseTool(const TopWindow& main, int toolId);
    // The centre of the toolbar button of a command, found by its picture in the window's bars.
    std::optional<QPoint> CommandButton(const TopWindow& main, UINT id);

    // The screen colour of palette colour code.
    static QRgb PaletteRgb(int code);
    // The top-left of the first square of size pixels in the picture that shows only the colour
    // rgb (every other pixel looked at).
    static std::optional<QPoint> SolidSquareIn(const QImage& picture, QRgb rgb, int size);
    // Clicks the colour bar's cell of palette colour code (its swatch, whose number leaves a
    // corner of the colour alone) and waits for the bar's foreground square to show the colour.
    // The top-left of the swatch on the screen; none when there was no such swatch.
    std::optional<QPoint> PickForeground(const TopWindow& main, int code);

    // Ctrl+N and Return make a new pattern the active one, whose window title no longer holds
    // titleMark; main is the main window as it then stands.
    void MakeANewPatternActive(qint64 pid, std::optional<TopWindow>& main, const QString& titleMark);
    // The same, then Ctrl+Tab makes the one whose window title holds titleMark active again.
    void SwitchToANewPatternAndBack(qint64 pid, std::optional<TopWindow>& main, const QString& titleMark);
    // Brings the docked chain editor ("CAT Editor") to the front of an English main window; the
    // area it shows its fields in. Collapsed at the right side, its tab slides it out.
    std::optional<QRect> ShowChainPane(const TopWindow& main);
    // The heel hand-over of a 7F pattern. Shows the heel jacquard view (the eighth entry of the
    // colour-views menu) as the active tab and finds the colour bar's hand-over button; its centre.
    // A pattern whose heel layer holds colours opens with the view already there (shownAtLoad):
    // the entry hides it first, so that it opens again as a new tab.
    std::optional<QPoint> OpenHeelView(qint64 pid, const TopWindow& main, bool shownAtLoad = false);
    // Kelvary's window, once the program started by Hosmera (pid) has shown and painted it.
    std::optional<TopWindow> WaitForKelvary(qint64 pid);

    // Zooms the pattern of the active view in until its cells are at least minCell pixels and
    // finds them on the screen by switching the grid off and on (Ctrl+G).
    std::optional<PatternGrid> LocatePattern(const TopWindow& main, int width, int height, int minCell = 6);
    // What every cell shows, row by row.
    std::vector<Shown> ShownCells(const PatternGrid& grid) const;
    // Waits until the cells show want; false (with the last picture) when they do not.
    bool WaitForCells(const PatternGrid& grid, const std::vector<Shown>& want, int timeoutMs = kWaitMs) const;

    // The rows of text inside a popup list (the drop-down of the undo and redo buttons): their
    // centres on the screen, top to bottom.
    std::vector<QPoint> ListRows(const TopWindow& popup) const;

    // Whether area shows text as the programs draw it (the default font of the xcb platform: Sans
    // Serif of 9 points at 96 dpi), dark on a light ground.
    bool ShowsText(const QRect& area, const QString& text) const;
    // The centres of the push buttons of a window of process pid on the line fromBottom pixels
    // above its bottom, right to left: the buttons are darker than the dialog and their text is
    // light, so each is a run of dark pixels broken only by the thin strokes of its text.
    std::vector<QPoint> ButtonsRightToLeft(qint64 pid, const TopWindow& shown, int fromBottom = 22) const;
    // The centre of the push button fromRight places from the right on that line (0: the last),
    // looked for on the window's present geometry until it shows: under load a dialog may be
    // mapped before it is painted or placed.
    std::optional<QPoint> WaitForButton(qint64 pid, const TopWindow& shown, int fromRight, int timeoutMs = kWaitMs) const;
    // The centre of the first place in area that shows text so. The match allows a pixel here
    // and there, so texts that differ in one digit ("2.Leg", "5.Leg", "6.Leg") match each other:
    // where a window shows such neighbours, narrow the area or find the row from one that differs.
    std::optional<QPoint> FindText(const QRect& area, const QString& text) const;
    // The same, looked for until it shows: a window mapped or a page switched may not be
    // painted yet when it is first looked at.
    std::optional<QPoint> WaitForText(const QRect& area, const QString& text, int timeoutMs = kWaitMs) const;
    // The same for text written downwards (turned a quarter to the right), as the tabs of the
    // panes collapsed at the left and right sides show their titles.
    std::optional<QPoint> FindTextDownwards(const QRect& area, const QString& text) const;
    // Where a picture shows the text; its centre in the picture.
    static std::optional<QPoint> FindTextIn(const QImage& picture, const QString& text);
    // Of texts that differ in a pixel here and there (numbers, say), the one area shows best: the
    // candidate that at its best place has the fewest pixels other than the screen; empty when
    // none is shown. Slow over a large area: narrow it to the line (FindText finds it).
    QString ShownTextOf(const QRect& area, const QStringList& candidates) const;

    // How wide text is drawn in the programs' default font (Sans Serif, 9 points).
    static int TextWidth(const QString& text);

    // Toolbar customisation, the same in both programs.
    // The buttons of a toolbar (its resource id; 128 is the standard one) as the settings file of
    // a program keeps them; empty when none are kept.
    static std::vector<int> SavedToolbarButtons(const QString& settingsFile, int toolbarId = 128);
    // Right clicks down band (the window's toolbar row) at x until the bars' menu of process pid
    // opens; its last entry, "Customize...", is chosen with the keys and the dialog waited for.
    // The point that opened the menu goes to *clicked.
    std::optional<TopWindow> OpenCustomizeFromBars(qint64 pid, const TopWindow& main, const QRect& band, int x, QPoint* clicked);
    // In the toolbar customisation dialog: clicks the menu in its list of menus (the left two
    // fifths) and finds the command in its list of commands; the command's centre.
    std::optional<QPoint> FindCustomizeCommand(const TopWindow& dialog, const QString& menu, const QString& command) const;
    // Drags a toolbar button dx pixels along its toolbar with Alt held, as a designer moves a
    // button without the customisation dialog.
    void AltDrag(const QPoint& button, int dx) const;
    // A designer's quick burst, 25 ms apart: Alt held, a press on the toolbar button at button,
    // moves 8, 40 and 160 pixels down, Alt let go, Escape, the release, and a click on the File
    // menu's title at fileTitle. Sent as it comes, then while the program is stopped: each time
    // the File menu opens and nothing else does, and the toolbar (the picture of band, its layout
    // in the settings file) stays as it was.
    void ExpectAltDragCancelledWithEscapeChangesNothing(const TopWindow& main, const QPoint& button, const QPoint& fileTitle,
                                                        const QRect& band, const QString& settingsFile);
    // The quick burst of an Alt+drag of the toolbar button down and away (25 ms apart):
    // Alt held, press, three moves, Alt released, Escape (when escape), release, a click on
    // fileTitle.
    void QuickAltDrag(const QPoint& button, const QPoint& fileTitle, bool escape);

    // Stops process pid (SIGSTOP) while input sends clicks and keys through the X server, then
    // lets it go on (SIGCONT): they reach it all at once, as they do after a busy moment.
    void SendWhileStopped(qint64 pid, const std::function<void()>& input) const;

    // The picture of rect once painting there has ended.
    QImage Steady(const QRect& rect) const;

    // Moves the pointer off every window, so that no hover effect or coordinate label is drawn.
    void PointerAway();

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString ProgramDir() const { return Path(QStringLiteral("program")); }
    QString ConfigDir() const { return Path(QStringLiteral("config")); }
    QString SettingsFile() const { return ConfigDir() + QStringLiteral("/Veltaworks/Corvane/Hosmera.ini"); }

    QTemporaryDir m_dir{QStringLiteral("/tmp/hosxd-XXXXXX")};

private:
    std::vector<std::unique_ptr<QProcess>> m_programs;
    std::vector<std::pair<QString, QString>> m_environment; // SetProgramEnvironment, in order
    void SaveFailurePicture() const;
};

// Opens the File menu by the mouse and closes it again; the check each scenario ends with.
#define EXPECT_FILE_MENU_OPENS(window) ExpectFileMenuOpensWithTheMouse(window)

} // namespace xdisplay
