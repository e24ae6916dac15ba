// A window system of the test process's own: an Xvfb started once per process with a window
// manager (openbox) on it, as on a designer's desktop, real input sent
// through the X server with the XTest extension, the top-level windows of a program as the X
// server sees them, and pictures of the screen.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace xdisplay {

// A mapped top-level window.
struct TopWindow
{
    unsigned long id = 0;
    QRect rect;                  // on the screen
    qint64 pid = 0;              // _NET_WM_PID, 0 when not set
    QString title;               // _NET_WM_NAME (or WM_NAME)
    bool overrideRedirect = false;
    QStringList types;           // _NET_WM_WINDOW_TYPE without the "_NET_WM_WINDOW_TYPE_" prefix

    bool IsMenu() const { return types.contains(QStringLiteral("POPUP_MENU")) || types.contains(QStringLiteral("DROPDOWN_MENU")); }
    bool IsToolTip() const { return types.contains(QStringLiteral("TOOLTIP")); }
};

class XSession
{
public:
    // The session of this process; the server is started on first use and ends with the process.
    static XSession& Get();

    bool Ok() const { return m_display != nullptr; }
    const QString& Error() const { return m_error; }
    // ":N", for DISPLAY of the programs started.
    const QString& DisplayName() const { return m_name; }
    QSize ScreenSize() const;

    // Input, each event flushed to the server at once.
    void MoveTo(QPoint p);
    // Where the pointer is on the screen now (the programs may have moved it).
    QPoint Pointer() const;
    // Returns once the window manager has let the press go on (see WaitWhileThePointerIsFrozen).
    void Press(int button = 1);
    void Release(int button = 1);
    void Click(QPoint p, int button = 1);
    // Two clicks at p close enough in time to make a double click, however busy the machine.
    void DoubleClick(QPoint p, int button = 1);
    // Presses at the first point, moves through the others in steps of at most step pixels and
    // releases at the last; whileHeld, when given, runs at the last point before the release.
    void Drag(const std::vector<QPoint>& points, int step = 4, const std::function<void()>& whileHeld = {});
    // A key combination such as "ctrl+shift+s", "Return", "F12", "alt+f" (X key names, the
    // modifiers ctrl, shift and alt before them).
    void Key(const QString& combination);
    // Holds a key down (an X key name such as "Alt_L") or lets it go.
    void HoldKey(const QString& name, bool down);
    // Types text (characters of the US keyboard), shifting where the character needs it.
    void Type(const QString& text);

    // The top-level window that has the keyboard focus (0 when none has).
    unsigned long FocusedTopWindow() const;

    // Moves a top-level window, as the designer drags it aside.
    void MoveWindow(unsigned long id, QPoint to);
    // Takes a maximized top-level window back to its own size, as the manager's restore button
    // does (nothing without a window manager).
    void Unmaximize(unsigned long id);
    // Asks a top-level window to close, as a window manager's close box does.
    void CloseWindow(unsigned long id);

    // The mapped top-level windows, front most last; only those of pid when it is not 0.
    std::vector<TopWindow> Windows(qint64 pid = 0) const;
    // The screen's picture of rect.
    QImage Grab(const QRect& rect) const;
    // The picture of the pointer as the server shows it now (XFixes), its hot spot in the image's
    // text "hot" ("x,y"); null without the extension.
    QImage CursorImage() const;
    // Waits until the server has handled everything sent.
    void Sync() const;

    ~XSession();

private:
    XSession();
    bool Start();
    bool StartWindowManager();
    void WaitWhileThePointerIsFrozen() const;
    unsigned int CodeOfKey(const QString& name, bool* shifted) const;

    void* m_display = nullptr; // Display*
    qint64 m_serverPid = 0;
    void* m_server = nullptr; // QProcess*
    void* m_windowManager = nullptr; // QProcess*
    void* m_wmFolder = nullptr;      // QTemporaryDir*: the window manager's configuration and log
    bool m_managed = false;          // the window manager has taken the screen
    unsigned long m_wmWindow = 0;    // its check window, mapped off the screen
    QString m_name;
    QString m_error;
};

// Time limits for states the program reaches at once on a quiet machine: a sanitised build on a
// machine whose every core is busy may take many seconds to paint, map a window or take a key.
// A wait that is expected to fail (nothing follows) keeps a short limit of its own.
inline constexpr int kWaitMs = 60000;
// For a save, a process start or a code checked against its salted hash.
inline constexpr int kLongWaitMs = 120000;

// Polls condition every few milliseconds until it holds or timeoutMs have passed; the last poll
// starts after the time is up, however long one poll takes.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

} // namespace xdisplay
