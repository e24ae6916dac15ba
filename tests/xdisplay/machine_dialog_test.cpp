// The machine selection dialog as a designer meets it at start-up, a borderless window moved by
// its header: a short click leaves it where it is however the pointer moves afterwards, and a
// drag moves it from the press to the release. Dorvin's refusals name the document and say what
// is wrong with it.
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"

#include <QDir>
#include <QFile>
#include <QThread>

namespace machine_dialog_test {

namespace {

using namespace xdisplay;

class MachineDialogThroughX : public XDisplayTest
{
protected:
    // Where the window of pid with that id stands now; an empty rectangle once it is gone.
    QRect Where(qint64 pid, unsigned long id) const
    {
        for (const TopWindow& w : X().Windows(pid))
            if (w.id == id) return w.rect;
        return {};
    }
};

TEST_F(MachineDialogThroughX, AShortClickOnTheHeaderLeavesItWhereItIsAndADragMovesIt)
{
    QProcess* hosmera = Start(QStringLiteral("hosmera"), {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(hosmera);
    const qint64 pid = Pid(hosmera);
    std::optional<TopWindow> dialog;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const TopWindow& w : X().Windows(pid))
                if (w.types.contains(QStringLiteral("DIALOG")) && !w.overrideRedirect) dialog = w;
            return dialog.has_value();
        },
        kLongWaitMs))
        << "no machine dialog";
    dialog = Settled(*dialog);
    const QPoint start = dialog->rect.topLeft();
    const QPoint header = start + QPoint(40, 20);

    // A short click on the header, then the pointer wanders off with no button held.
    X().Click(header);
    for (const QPoint by : {QPoint(20, 10), QPoint(60, 40), QPoint(120, 80), QPoint(200, 120)}) {
        X().MoveTo(header + by);
        QThread::msleep(10);
    }
    // A drag of the header by (50, 30), the pointer wandering again, and one more short drag by
    // (5, 5). Had the dialog followed the pointer after a click, it would end elsewhere.
    X().Drag({header, header + QPoint(25, 15), header + QPoint(50, 30)});
    const QPoint after = header + QPoint(50, 30);
    for (const QPoint by : {QPoint(-30, 40), QPoint(-90, 100)}) {
        X().MoveTo(after + by);
        QThread::msleep(10);
    }
    X().Drag({after, after + QPoint(5, 5)});
    const QPoint expected = start + QPoint(55, 35);
    EXPECT_TRUE(WaitUntil([&] { return Where(pid, dialog->id).topLeft() == expected; }, kWaitMs))
        << "the dialog stands at " << Where(pid, dialog->id).x() << "," << Where(pid, dialog->id).y() << ", not at "
        << expected.x() << "," << expected.y();
    // The pointer moves on with no button held: the dialog stays.
    const QPoint last = after + QPoint(5, 5);
    for (const QPoint by : {QPoint(30, 30), QPoint(90, 60)}) {
        X().MoveTo(last + by);
        QThread::msleep(10);
    }

    // Then a machine is chosen where the dialog now stands, and the program starts with it.
    const std::optional<TopWindow> main = ChooseMachineIfAsked(pid);
    ASSERT_TRUE(main) << "no main window after the machine was chosen";
    EXPECT_FILE_MENU_OPENS(*main);
}

TEST_F(MachineDialogThroughX, DorvinNamesTheDocumentAndWhatIsWrongWithIt)
{
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("docs/folder.PAT"))));
    const QString cut = Path(QStringLiteral("docs/CUT.PAT"));
    ASSERT_TRUE(testsupport::WriteAll(cut, QByteArray(100, 'x')));
    const struct
    {
        QString path;
        QStringList says;
        QString notSaid;
    } cases[] = {
        {Path(QStringLiteral("docs/folder.PAT")), {QStringLiteral("This is not a regular file.")}, QStringLiteral("cannot be found")},
        {cut,
         {QStringLiteral("The file is damaged !!!"), QStringLiteral("Its pattern image holds 100 bytes")},
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        QProcess* dorvin = Start(QStringLiteral("dorvin"), {c.path}, QStringLiteral("en_US.UTF-8"));
        ASSERT_TRUE(dorvin);
        const std::optional<TopWindow> box = WaitForDialog(Pid(dorvin), 0, kLongWaitMs);
        ASSERT_TRUE(box) << "no message";
        const TopWindow shown = Settled(*box);
        EXPECT_TRUE(WaitForText(shown.rect, QDir::toNativeSeparators(c.path))) << "the box does not name the file";
        for (const QString& text : c.says) EXPECT_TRUE(ShowsText(shown.rect, text)) << "the box does not say " << text.toStdString();
        if (!c.notSaid.isEmpty()) {
            EXPECT_FALSE(ShowsText(shown.rect, c.notSaid));
        }
        PressOn(shown);
        EXPECT_TRUE(WaitForEnd(dorvin)) << "Dorvin did not end after its box";
    }
}

} // namespace

} // namespace machine_dialog_test
