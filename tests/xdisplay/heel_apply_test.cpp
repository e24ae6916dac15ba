// The heel hand-over's wait through the window system: a temporary copy that the copy timer
// makes while Hosmera waits for Kelvary shows no box, even for a heel layer whose boundary the
// save refuses, and Hosmera takes the designer's input again once Kelvary ends.
#include "machines/Client.h"
#include "machines/ClientNames.h"
#include "machines/Machine.h"
#include "shell/ToolBoxContent.h"
#include "tests/xdisplay/Driver.h"
#include "tests/xdisplay/Patterns.h"
#include "tools/ToolIds.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

using namespace xdisplay;
using namespace tooltype;

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// Kelvary's Apply button (the first of its toolbar), from its window's top-left.
const QPoint kKelvaryApply(24, 38);

class HeelApplyThroughX : public XDisplayTest
{
protected:
    // Sets the installation's interval of the temporary copies (milliseconds).
    void SetCopyInterval(int milliseconds)
    {
        const QString ini = ProgramDir() + QStringLiteral("/manufactory.ini");
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        const qsizetype at = text.indexOf(QStringLiteral("timegap="));
        ASSERT_GE(at, 0);
        const qsizetype end = text.indexOf(u'\n', at);
        text.replace(at, end - at, QStringLiteral("timegap=%1").arg(milliseconds));
        ASSERT_TRUE(testsupport::WriteAll(ini, text.toUtf8()));
    }

    // The newest temporary copy in the program folder written after since, if any.
    std::optional<QFileInfo> CopyWrittenAfter(const QDateTime& since) const
    {
        for (const QFileInfo& info : QDir(ProgramDir()).entryInfoList({QStringLiteral("TMP_*.TMP")}, QDir::Files))
            if (info.lastModified() > since && info.size() > 0) return info;
        return std::nullopt;
    }

    // A 40 x 30 pattern of the seven-feeder machine (type 52) whose heel layer holds plane, row by row.
    QString WriteHeelPattern(const QString& name, const std::vector<BYTE>& plane)
    {
        const QString path = WriteSavablePattern(Path(name), kWidth, kHeight);
        std::unique_ptr<CBASEDATA> data = ReadPattern(path, kFileTypePAT, kMachine7F);
        if (!data) return QString();
        for (std::size_t i = 0; i < plane.size(); ++i) data->m_pCells[i].value[kCellHeelPattern] = plane[i];
        // A file made for the machine carries the name of the machine's client, which Hosmera
        // opens without asking.
        const std::unique_ptr<CMachine> machine = CreateMachine(kMachine7F);
        EXPECT_TRUE(machine && machine->GetClient());
        if (machine && machine->GetClient()) data->m_pszClientName = GetClientName(machine->GetClient()->m_nId);
        QByteArray file;
        EXPECT_TRUE(PatDocHandler()->Write(file, data.get(), kFileTypePAT, -1, nullptr));
        EXPECT_TRUE(testsupport::WriteAll(path, file));
        return path;
    }

    // Opens the heel jacquard view of the pattern in main and finds the colour bar's hand-over
    // button (the rightmost piece of the bar that changes and is as large as a push button).
    std::optional<QPoint> OpenHeelView(qint64 pid, const TopWindow& main)
    {
        Focus(main);
        PointerAway();
        const QRect inside = main.rect.adjusted(0, 0, 0, -26); // without the status bar
        const QImage withoutTab = Steady(inside);
        X().Key(QStringLiteral("alt+c"));
        if (!WaitForPopup(pid)) return std::nullopt;
        for (int i = 0; i < 7; ++i) X().Key(QStringLiteral("Down"));
        X().Key(QStringLiteral("Return"));
        if (!WaitForNoPopup(pid)) return std::nullopt;
        QRect tab;
        if (!WaitUntil(
                [&] {
                    for (const QRect& piece : ChangedPieces(withoutTab, Steady(inside)))
                        if (piece.width() > 20 && piece.bottom() > tab.bottom()) tab = piece;
                    return !tab.isNull();
                },
                kWaitMs))
            return std::nullopt;
        const QImage beforeActivation = Steady(inside);
        X().Click(inside.topLeft() + tab.center());
        PointerAway();
        const QRect bar(QPoint(0, tab.bottom() + 12), QPoint(inside.width() - 1, inside.height() - 1));
        QRect button;
        if (!WaitUntil(
                [&] {
                    const QImage now = Steady(inside).copy(bar);
                    button = QRect();
                    for (const QRect& piece : ChangedPieces(beforeActivation.copy(bar), now))
                        if (piece.width() >= 40 && piece.height() >= 12 && piece.right() > button.right()) button = piece;
                    return !button.isNull();
                },
                kWaitMs))
            return std::nullopt;
        return inside.topLeft() + bar.topLeft() + button.center();
    }

    std::optional<TopWindow> WaitForKelvary(qint64 pid)
    {
        std::optional<TopWindow> kelvary;
        if (!WaitUntil(
                [&] {
                    for (const TopWindow& w : X().Windows())
                        if (w.pid != pid && w.pid != 0 && !w.overrideRedirect) kelvary = w;
                    return kelvary.has_value();
                },
                kLongWaitMs))
            return std::nullopt;
        Steady(kelvary->rect);
        return kelvary;
    }
};

TEST_F(HeelApplyThroughX, ACopyDuringTheWaitOfARefusedHeelShowsNoBoxAndHosmeraTakesInputAfterwards)
{
    // The shortest interval the installation's settings allow: a minute.
    SetCopyInterval(60000);

    // A heel layer the boundary check refuses: in row 5 a 9 with an 8 right after it, which
    // bounds nothing. A band of colour 2 besides, in the last rows.
    std::vector<BYTE> plane(std::size_t(kWidth * kHeight), 0);
    plane[std::size_t(5 * kWidth + 3)] = 9;
    plane[std::size_t(5 * kWidth + 4)] = 8;
    for (int y = 25; y < kHeight; ++y)
        for (int x = 12; x <= 18; ++x) plane[std::size_t(y * kWidth + x)] = 2;
    const QString file = WriteHeelPattern(QStringLiteral("refused.pat"), plane);
    ASSERT_FALSE(file.isEmpty());

    QProcess* hosmera = nullptr;
    std::optional<TopWindow> main = StartHosmera(&hosmera, {file}, QStringLiteral("zh_CN.UTF-8"), ShippedMachine::SevenFeederTerry);
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    const std::optional<QPoint> handOver = OpenHeelView(pid, *main);
    ASSERT_TRUE(handOver) << "no heel jacquard view with its hand-over button";
    const std::optional<PatternGrid> grid = LocatePattern(*main, kWidth, kHeight);
    ASSERT_TRUE(grid) << "the heel jacquard layer is not shown";
    PointerAway();
    const std::vector<Shown> before = ShownCells(*grid);

    X().Click(*handOver);
    const std::optional<TopWindow> kelvary = WaitForKelvary(pid);
    ASSERT_TRUE(kelvary) << "Kelvary did not come";
    const QDateTime came = QDateTime::currentDateTime();

    // The copy timer fires while Hosmera waits: a copy is written, Kelvary is still there, and
    // Hosmera shows no box.
    std::optional<QFileInfo> copy;
    ASSERT_TRUE(WaitUntil([&] { return (copy = CopyWrittenAfter(came)).has_value(); }, kLongWaitMs))
        << "no temporary copy was written during the wait";
    bool kelvaryThere = false;
    for (const TopWindow& w : X().Windows())
        if (w.id == kelvary->id) kelvaryThere = true;
    ASSERT_TRUE(kelvaryThere) << "Kelvary ended before the copy";
    EXPECT_FALSE(WaitForDialog(pid, qint64(main->id), 3000)) << "Hosmera shows a box during the wait";

    // Kelvary ends with Apply and nothing changed.
    X().Click(kelvary->rect.topLeft() + kKelvaryApply);
    ASSERT_TRUE(WaitForWindowGone(kelvary->id, kLongWaitMs)) << "Kelvary did not end on Apply";

    // Hosmera takes input again: a tool can be chosen, the File menu opens; the layer is as it
    // was, with no stray row at row 0.
    main = WaitForMainWindow(pid);
    ASSERT_TRUE(main);
    EXPECT_FALSE(WaitForDialog(pid, qint64(main->id), 2000)) << "Hosmera shows a box after the wait";
    ChooseTool(*main, kLine);
    const std::optional<QPoint> line = ToolButton(*main, kLine);
    ASSERT_TRUE(line);
    const QRect lineArea(*line - QPoint(kToolBoxImageSize, kToolBoxImageSize), QSize(60, 60));
    EXPECT_TRUE(WaitUntil([&] { return FindPicture(ToolBoxPicture(kLine, ToolBoxImage::Selected), lineArea).has_value(); }, kWaitMs))
        << "the tool box takes no click after the wait";
    PointerAway();
    EXPECT_TRUE(WaitForCells(*grid, before)) << Describe(ShownCells(*grid), kWidth);
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace
