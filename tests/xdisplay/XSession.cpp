#include "tests/xdisplay/XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// The X headers come last: their macros (None, Bool, Status, ...) would spoil the ones above.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

namespace xdisplay {

namespace {

Display* Dpy(void* display) { return static_cast<Display*>(display); }

XSession* g_session = nullptr;

// Ends the server before the test program's application object goes.
class ServerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete g_session;
        g_session = nullptr;
    }
};
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new ServerEnvironment);

// An X error (a window that went away between listing and reading it) is no failure of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

QByteArray Property(Display* dpy, Window w, Atom property, Atom type, unsigned long* count = nullptr, int* format = nullptr)
{
    Atom actualType = 0;
    int actualFormat = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, w, property, 0, 1 << 16, False, type, &actualType, &actualFormat, &items, &after, &data) !=
            Success ||
        !data) {
        if (count) *count = 0;
        return {};
    }
    const int unit = actualFormat == 32 ? int(sizeof(long)) : actualFormat / 8;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(items) * unit);
    XFree(data);
    if (count) *count = items;
    if (format) *format = actualFormat;
    return bytes;
}

// The window a window manager frames for w: w itself when it has WM_STATE, else the first
// window below it that has (0 when none has).
Window ClientOf(Display* dpy, Window w, Atom wmState, int depth = 0)
{
    unsigned long items = 0;
    Property(dpy, w, wmState, AnyPropertyType, &items);
    if (items > 0) return w;
    if (depth > 4) return 0;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = ClientOf(dpy, children[i], wmState, depth + 1);
    if (children) XFree(children);
    return found;
}

// The window manager's configuration: Debian's own for openbox, without the bindings that give
// Alt with a mouse button to the window manager, so that the programs' own Alt+drag of a toolbar
// button reaches them as it does on a desktop that leaves Alt to the programs.
QString WindowManagerConfig(const QString& folder)
{
    QFile shipped(QStringLiteral("/etc/xdg/openbox/rc.xml"));
    if (!shipped.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(shipped.readAll());
    static const QRegularExpression altBinding(QStringLiteral("<mousebind button=\"[^\"]*A-[^\"]*\"[^>]*>.*?</mousebind>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    text.remove(altBinding);
    const QString path = folder + QStringLiteral("/rc.xml");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text.toUtf8()) < 0) return {};
    return path;
}

} // namespace

XSession& XSession::Get()
{
    if (!g_session) g_session = new XSession;
    return *g_session;
}

XSession::XSession()
{
    if (!Start()) {
        if (m_display) XCloseDisplay(Dpy(m_display));
        m_display = nullptr;
    }
}

XSession::~XSession()
{
    if (m_display) XCloseDisplay(Dpy(m_display));
    if (auto* wm = static_cast<QProcess*>(m_windowManager)) {
        wm->kill();
        wm->waitForFinished(5000);
        delete wm;
    }
    delete static_cast<QTemporaryDir*>(m_wmFolder);
    if (auto* server = static_cast<QProcess*>(m_server)) {
        server->kill();
        server->waitForFinished(5000);
        delete server;
    }
}

bool XSession::Start()
{
    // The server picks a free display itself and names it on its standard output, so that
    // runs side by side never take the same one.
    auto* server = new QProcess;
    m_server = server;
    server->setProcessChannelMode(QProcess::SeparateChannels);
    server->setStandardErrorFile(QProcess::nullDevice());
    server->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
                                           QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                           QStringLiteral("-noreset")});
    if (!server->waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb could not be started: ") + server->errorString();
        return false;
    }
    QByteArray line;
    QElapsedTimer timer;
    timer.start();
    while (!line.contains('\n') && timer.elapsed() < 20000 && server->state() == QProcess::Running) {
        server->waitForReadyRead(200);
        line += server->readAllStandardOutput();
    }
    bool ok = false;
    const int number = line.trimmed().toInt(&ok);
    if (!ok) {
        m_error = QStringLiteral("Xvfb named no display");
        return false;
    }
    m_name = QStringLiteral(":%1").arg(number);
    XSetErrorHandler(IgnoreXError);
    m_display = XOpenDisplay(m_name.toLatin1().constData());
    if (!m_display) {
        m_error = QStringLiteral("cannot open the display ") + m_name;
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(Dpy(m_display), &event, &error, &major, &minor)) {
        m_error = QStringLiteral("the X server has no XTest extension");
        return false;
    }
    return StartWindowManager();
}

bool XSession::StartWindowManager()
{
    // Every designer's desktop has a window manager: it frames the windows, places them and gives
    // the focus. openbox runs with its own configuration and nothing of the user's.
    auto* folder = new QTemporaryDir(QStringLiteral("/tmp/hosxd-wm-XXXXXX"));
    m_wmFolder = folder;
    const QString config = folder->isValid() ? WindowManagerConfig(folder->path()) : QString();
    if (config.isEmpty()) {
        m_error = QStringLiteral("no openbox configuration (/etc/xdg/openbox/rc.xml) to start from");
        return false;
    }
    auto* wm = new QProcess;
    m_windowManager = wm;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_name);
    env.insert(QStringLiteral("HOME"), folder->path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder->path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), folder->path());
    env.remove(QStringLiteral("SESSION_MANAGER"));
    wm->setProcessEnvironment(env);
    wm->setStandardOutputFile(folder->filePath(QStringLiteral("openbox.log")));
    wm->setStandardErrorFile(folder->filePath(QStringLiteral("openbox.log")), QIODevice::Append);
    wm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), config});
    if (!wm->waitForStarted(10000)) {
        m_error = QStringLiteral("openbox could not be started: ") + wm->errorString();
        return false;
    }
    // It has taken the screen once the root names its check window and that window names itself.
    Display* dpy = Dpy(m_display);
    const Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
    const auto managed = [&] {
        unsigned long items = 0;
        const QByteArray root = Property(dpy, DefaultRootWindow(dpy), check, XA_WINDOW, &items);
        if (items != 1) return false;
        const Window child = Window(*reinterpret_cast<const long*>(root.constData()));
        const QByteArray self = Property(dpy, child, check, XA_WINDOW, &items);
        if (items != 1 || Window(*reinterpret_cast<const long*>(self.constData())) != child) return false;
        m_wmWindow = child;
        return true;
    };
    if (!WaitUntil([&] { return managed() || wm->state() != QProcess::Running; }, kLongWaitMs) || !managed()) {
        m_error = QStringLiteral("openbox did not take the screen ") + m_name;
        return false;
    }
    m_managed = true;
    return true;
}

QSize XSession::ScreenSize() const
{
    Display* dpy = Dpy(m_display);
    return QSize(DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
}

void XSession::Sync() const { XSync(Dpy(m_display), False); }

void XSession::MoveTo(QPoint p)
{
    XTestFakeMotionEvent(Dpy(m_display), -1, p.x(), p.y(), CurrentTime);
    Sync();
}

QPoint XSession::Pointer() const
{
    Display* display = Dpy(m_display);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

void XSession::Press(int button)
{
    XTestFakeButtonEvent(Dpy(m_display), unsigned(button), True, CurrentTime);
    Sync();
    WaitWhileThePointerIsFrozen();
}

void XSession::WaitWhileThePointerIsFrozen() const
{
    // The window manager takes each press first (its binding that raises and focuses the window)
    // and holds the pointer's events until it lets the press go on to the window; the X server
    // merges the moves it holds meanwhile, into one at the pointer's latest place, outside any
    // program. Moves sent after the press wait until the pointer goes on, so that each reaches
    // the program as made, whether or not the program is stopped. Another client's grab (the
    // window's own, once the press has reached it) makes a grab fail without freezing anything.
    Display* dpy = Dpy(m_display);
    QElapsedTimer waited;
    waited.start();
    constexpr qint64 kFrozenAtMostMs = 5000;
    while (waited.elapsed() < kFrozenAtMostMs) {
        const int status = XGrabPointer(dpy, DefaultRootWindow(dpy), False, 0, GrabModeAsync, GrabModeAsync, None,
                                        None, CurrentTime);
        if (status == GrabSuccess) {
            XUngrabPointer(dpy, CurrentTime);
            XSync(dpy, False);
        }
        if (status != GrabFrozen) return;
        QThread::msleep(2);
    }
}

void XSession::Release(int button)
{
    XTestFakeButtonEvent(Dpy(m_display), unsigned(button), False, CurrentTime);
    Sync();
}

void XSession::Click(QPoint p, int button)
{
    MoveTo(p);
    QThread::msleep(30);
    Press(button);
    QThread::msleep(30);
    Release(button);
}

void XSession::DoubleClick(QPoint p, int button)
{
    MoveTo(p);
    QThread::msleep(30);
    // The gaps are kept by the server (the delay of each event), so that a test process the
    // machine's load holds back cannot stretch the two clicks apart.
    Display* dpy = Dpy(m_display);
    XTestFakeButtonEvent(dpy, unsigned(button), True, 0);
    XTestFakeButtonEvent(dpy, unsigned(button), False, 30);
    XTestFakeButtonEvent(dpy, unsigned(button), True, 40);
    XTestFakeButtonEvent(dpy, unsigned(button), False, 30);
    Sync();
}

void XSession::Drag(const std::vector<QPoint>& points, int step, const std::function<void()>& whileHeld)
{
    if (points.empty()) return;
    MoveTo(points.front());
    QThread::msleep(30);
    Press();
    QPoint at = points.front();
    for (const QPoint& to : points) {
        const QPoint d = to - at;
        const int steps = std::max(1, std::max(std::abs(d.x()), std::abs(d.y())) / std::max(1, step));
        for (int i = 1; i <= steps; ++i) {
            MoveTo(at + d * i / steps);
            QThread::msleep(8);
        }
        at = to;
    }
    if (whileHeld) whileHeld();
    QThread::msleep(30);
    Release();
}

unsigned int XSession::CodeOfKey(const QString& name, bool* shifted) const
{
    Display* dpy = Dpy(m_display);
    *shifted = false;
    const KeySym sym = XStringToKeysym(name.toLatin1().constData());
    if (sym == NoSymbol) return 0;
    const ::KeyCode code = XKeysymToKeycode(dpy, sym);
    if (code == 0) return 0;
    if (XkbKeycodeToKeysym(dpy, code, 0, 0) != sym && XkbKeycodeToKeysym(dpy, code, 0, 1) == sym) *shifted = true;
    return code;
}

void XSession::HoldKey(const QString& name, bool down)
{
    Display* dpy = Dpy(m_display);
    const ::KeyCode code = XKeysymToKeycode(dpy, XStringToKeysym(name.toLatin1().constData()));
    if (code == 0) {
        ADD_FAILURE() << "no key " << name.toStdString();
        return;
    }
    XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime);
    Sync();
}

void XSession::Key(const QString& combination)
{
    Display* dpy = Dpy(m_display);
    QStringList parts = combination.split(u'+');
    const QString key = parts.takeLast();
    std::vector<unsigned int> held;
    bool shift = false;
    for (const QString& m : parts) {
        const QString lower = m.toLower();
        const char* name = lower == u"ctrl" ? "Control_L" : lower == u"shift" ? "Shift_L" : lower == u"alt" ? "Alt_L" : nullptr;
        if (!name) {
            ADD_FAILURE() << "unknown modifier " << m.toStdString();
            return;
        }
        if (lower == u"shift") shift = true;
        held.push_back(XKeysymToKeycode(dpy, XStringToKeysym(name)));
    }
    bool shifted = false;
    const unsigned int code = CodeOfKey(key, &shifted);
    if (code == 0) {
        ADD_FAILURE() << "no key " << key.toStdString();
        return;
    }
    if (shifted && !shift) held.push_back(XKeysymToKeycode(dpy, XStringToKeysym("Shift_L")));
    for (unsigned int m : held) XTestFakeKeyEvent(dpy, m, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
    Sync();
    QThread::msleep(20);
}

void XSession::Type(const QString& text)
{
    for (const QChar c : text) {
        QString name;
        switch (c.unicode()) {
        case '/': name = QStringLiteral("slash"); break;
        case '.': name = QStringLiteral("period"); break;
        case '-': name = QStringLiteral("minus"); break;
        case '_': name = QStringLiteral("underscore"); break;
        case ' ': name = QStringLiteral("space"); break;
        default: name = QString(c); break;
        }
        Key(name);
    }
}

unsigned long XSession::FocusedTopWindow() const
{
    Display* dpy = Dpy(m_display);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    // Up to the program's top-level window that holds it: the one the window manager framed, or
    // the child of the root.
    const Window root = DefaultRootWindow(dpy);
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    while (focus != 0 && focus != PointerRoot && focus != root) {
        unsigned long items = 0;
        Property(dpy, focus, wmState, AnyPropertyType, &items);
        if (items > 0) return focus;
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(dpy, focus, &rootReturn, &parent, &children, &count)) return 0;
        if (children) XFree(children);
        if (parent == root) return focus;
        focus = parent;
    }
    return 0;
}

void XSession::MoveWindow(unsigned long id, QPoint to)
{
    Display* dpy = Dpy(m_display);
    if (!m_managed) {
        XMoveWindow(dpy, Window(id), to.x(), to.y());
        Sync();
        return;
    }
    // A plain move of a managed window places the manager's frame there, and the window inside
    // it lower by the title bar: the manager is asked, as a pager would, to put the window itself
    // at the point (static gravity).
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(id);
    event.xclient.message_type = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
    event.xclient.format = 32;
    constexpr long kStaticGravity = 10, kX = 1 << 8, kY = 1 << 9, kFromPager = 2 << 12;
    event.xclient.data.l[0] = kStaticGravity | kX | kY | kFromPager;
    event.xclient.data.l[1] = to.x();
    event.xclient.data.l[2] = to.y();
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    Sync();
}

void XSession::Unmaximize(unsigned long id)
{
    if (!m_managed) return;
    Display* dpy = Dpy(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(id);
    event.xclient.message_type = XInternAtom(dpy, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    constexpr long kRemove = 0, kFromPager = 2;
    event.xclient.data.l[0] = kRemove;
    event.xclient.data.l[1] = long(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(dpy, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = kFromPager;
    XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    Sync();
}

void XSession::CloseWindow(unsigned long id)
{
    Display* dpy = Dpy(m_display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(id);
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, Window(id), False, NoEventMask, &event);
    Sync();
}

std::vector<TopWindow> XSession::Windows(qint64 pid) const
{
    Display* dpy = Dpy(m_display);
    std::vector<TopWindow> out;
    Window root = DefaultRootWindow(dpy), parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) {
        XSync(dpy, False);
        return out;
    }
    const Atom pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    const Atom nameAtom = XInternAtom(dpy, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    const Atom typeAtom = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (children[i] == Window(m_wmWindow)) continue;
        // Under the window manager a program's window sits in a frame of the manager's; popups
        // (menus, tips) stay children of the root.
        Window client = children[i];
        if (m_managed && !attributes.override_redirect) {
            client = ClientOf(dpy, children[i], wmState);
            if (client == 0) continue; // the manager's own window
            if (client != children[i] &&
                (!XGetWindowAttributes(dpy, client, &attributes) || attributes.map_state != IsViewable))
                continue;
        }
        TopWindow w;
        w.id = client;
        int x = attributes.x, y = attributes.y;
        if (client != children[i]) {
            Window ignored = 0;
            XTranslateCoordinates(dpy, client, root, 0, 0, &x, &y, &ignored);
        }
        w.rect = QRect(x, y, attributes.width, attributes.height);
        w.overrideRedirect = attributes.override_redirect;
        unsigned long items = 0;
        const QByteArray pidBytes = Property(dpy, client, pidAtom, XA_CARDINAL, &items);
        if (items == 1) w.pid = qint64(*reinterpret_cast<const long*>(pidBytes.constData()));
        if (pid != 0 && w.pid != pid) continue;
        w.title = QString::fromUtf8(Property(dpy, client, nameAtom, utf8));
        if (w.title.isEmpty()) w.title = QString::fromLocal8Bit(Property(dpy, client, XA_WM_NAME, XA_STRING));
        const QByteArray types = Property(dpy, client, typeAtom, XA_ATOM, &items);
        for (unsigned long k = 0; k < items; ++k) {
            const Atom atom = Atom(reinterpret_cast<const long*>(types.constData())[k]);
            if (char* name = XGetAtomName(dpy, atom)) {
                w.types << QString::fromLatin1(name).remove(QStringLiteral("_NET_WM_WINDOW_TYPE_"));
                XFree(name);
            }
        }
        out.push_back(w);
    }
    XSync(dpy, False);
    if (children) XFree(children);
    return out;
}

QImage XSession::Grab(const QRect& wanted) const
{
    Display* dpy = Dpy(m_display);
    const QRect rect = wanted & QRect(QPoint(0, 0), ScreenSize());
    if (rect.isEmpty()) return {};
    XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), rect.x(), rect.y(), unsigned(rect.width()),
                              unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image) return {};
    QImage out(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        if (image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
            image->blue_mask == 0xFF && image->byte_order == LSBFirst) {
            const auto* src = reinterpret_cast<const quint32*>(image->data + qsizetype(y) * image->bytes_per_line);
            for (int x = 0; x < rect.width(); ++x) line[x] = 0xFF000000u | src[x];
        } else {
            for (int x = 0; x < rect.width(); ++x) line[x] = 0xFF000000u | quint32(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return out;
}

QImage XSession::CursorImage() const
{
    Display* dpy = Dpy(m_display);
    int event = 0, error = 0;
    if (!XFixesQueryExtension(dpy, &event, &error)) return {};
    XFixesCursorImage* cursor = XFixesGetCursorImage(dpy);
    if (!cursor) return {};
    QImage out(int(cursor->width), int(cursor->height), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] = QRgb(cursor->pixels[std::size_t(y) * cursor->width + std::size_t(x)]);
    }
    out.setText(QStringLiteral("hot"), QStringLiteral("%1,%2").arg(cursor->xhot).arg(cursor->yhot));
    XFree(cursor);
    return out;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // A look at the screen can itself take seconds on a loaded machine: the state reached
        // while one look ran is looked for once more, so that the last look always starts after
        // the time is up.
        const bool last = timer.elapsed() > timeoutMs;
        if (condition()) return true;
        if (last) return false;
        QThread::msleep(25);
    }
}

} // namespace xdisplay
