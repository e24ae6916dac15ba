// Starting a program and waiting for it: the exit code, a crash, a program that is not there, and
// no box while waiting.
#include "platform/ProcessRun.h"

#include "platform/MessageBox.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ProcessRun, ExitCodesCrashesAndMissingPrograms)
{
    const ProcessRunResult ok = RunProcessAndWait(QStringLiteral("true"));
    EXPECT_TRUE(ok.EndedNormally());
    EXPECT_EQ(ok.exitCode, 0);

    // The arguments reach the program as they are, with no shell in between.
    const ProcessRunResult code = RunProcessAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 7"), QStringLiteral("; exit 0")});
    EXPECT_TRUE(code.EndedNormally());
    EXPECT_EQ(code.exitCode, 7);

    const ProcessRunResult crashed = RunProcessAndWait(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")});
    EXPECT_TRUE(crashed.started);
    EXPECT_TRUE(crashed.crashed);

    const ProcessRunResult missing = RunProcessAndWait(QStringLiteral("/nonexistent/kelvary"));
    EXPECT_FALSE(missing.started);
    EXPECT_FALSE(missing.error.isEmpty());
}

// A box asked for while the program waits (a timer's, say) is never shown: nobody could answer
// it, and the wait would never end. It gets the answer that goes ahead with nothing; after the
// wait, boxes are shown again.
TEST(ProcessRun, NoBoxIsShownWhileWaiting)
{
    CScriptedMessageBoxes boxes;
    const CMessageBoxServiceScope scope(&boxes);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString go = dir.filePath(QStringLiteral("go"));
    int answer = 0;
    bool held = false;
    QTimer::singleShot(0, [&] {
        held = AreMessageBoxesHeld();
        answer = HosMessageBox(QStringLiteral("Replace?"), QStringLiteral("Prompt"), MB_YESNO | MB_ICONQUESTION);
        QFile file(go);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    });
    // The program ends once the box has been asked for.
    const ProcessRunResult run = RunProcessAndWait(
        QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while [ ! -e \"$1\" ]; do sleep 0.01; done"),
                               QStringLiteral("sh"), go});
    EXPECT_TRUE(run.EndedNormally());
    EXPECT_TRUE(held);
    EXPECT_EQ(answer, IDNO);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(AreMessageBoxesHeld());
    HosMessageBox(QStringLiteral("Done"), QStringLiteral("Prompt"));
    EXPECT_EQ(boxes.shown.size(), 1u);
}
