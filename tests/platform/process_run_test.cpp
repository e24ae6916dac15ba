// Starting a program and waiting for it: the exit code, a crash, and a program that is not there.
#include "platform/ProcessRun.h"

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
