// Files that are no pattern opened through File > Open, as a designer picks them: a named pipe
// and a file far larger than any pattern (a file with a hole: nothing is written). Each is refused
// with a box that names the file and says what is wrong with it; the program neither waits on the
// pipe nor reads the large file, and its menus answer afterwards.
#include "tests/support/TestSupport.h"
#include "tests/xdisplay/Driver.h"

#include <QDir>
#include <QFile>

namespace open_refused_test {

namespace {

using namespace xdisplay;

class OpenRefusedThroughX : public XDisplayTest
{
};

TEST_F(OpenRefusedThroughX, APipeAndAnOversizedFileAreNamedWithWhatIsWrong)
{
    const QString pipe = Path(QStringLiteral("docs/PIPE.PAT"));
    ASSERT_TRUE(testsupport::MakeSpecialFile(testsupport::SpecialFile::Fifo, pipe));
    const QString big = Path(QStringLiteral("docs/BIG.PAT"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(qint64(600) << 20));
    }
    QProcess* hosmera = nullptr;
    const std::optional<TopWindow> main = StartHosmera(&hosmera, {}, QStringLiteral("en_US.UTF-8"));
    ASSERT_TRUE(main);
    const qint64 pid = Pid(hosmera);

    const struct
    {
        QString path;
        QString reason;
    } cases[] = {{pipe, QStringLiteral("This is not a regular file.")}, {big, QStringLiteral("The file is too large.")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        Focus(*main);
        X().Key(QStringLiteral("ctrl+o"));
        const std::optional<TopWindow> chooser = WaitForDialog(pid, qint64(main->id));
        ASSERT_TRUE(chooser) << "no open dialog";
        ASSERT_TRUE(WaitUntil([&] { return X().FocusedTopWindow() == chooser->id; }, kWaitMs));
        X().Type(c.path);
        X().Key(QStringLiteral("Return"));
        ASSERT_TRUE(WaitForWindowGone(chooser->id)) << "the open dialog stayed";
        const std::optional<TopWindow> box = WaitForDialog(pid, qint64(main->id));
        ASSERT_TRUE(box) << "no message";
        const TopWindow shown = Settled(*box);
        EXPECT_TRUE(WaitForText(shown.rect, QDir::toNativeSeparators(c.path))) << "the box does not name the file";
        EXPECT_TRUE(ShowsText(shown.rect, c.reason)) << "the box does not say " << c.reason.toStdString();
        EXPECT_FALSE(ShowsText(shown.rect, QStringLiteral("damaged"))) << "the file is called damaged";
        PressOn(shown);
        ASSERT_TRUE(WaitForWindowGone(shown.id)) << "the box stayed";
    }
    // The pipe was never waited on and is still there as it was; the menus answer.
    EXPECT_TRUE(QFileInfo(pipe).exists());
    EXPECT_FALSE(QFileInfo(pipe).isFile());
    EXPECT_FILE_MENU_OPENS(*main);
}

} // namespace

} // namespace open_refused_test
