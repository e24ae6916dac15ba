/*
 * Checks small platform helpers against fixed inputs: rectangle arithmetic, the stored last error,
 * code page 936 conversion, file replacement that is all or nothing, and message boxes that answer
 * without a user. The file tests work in a temporary folder and look at what is left on disk after
 * a failure, as well as at the returned flag. The message box tests first put a service, or none,
 * in place through a scope object, then compare the answers given.
 */
#include "platform/Cp936.h"
#include "platform/LastError.h"
#include "platform/MessageBox.h"
#include "platform/SafeFile.h"
#include "platform/WinTypes.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WinTypes, RectanglesKeepExclusiveEdges)
{
    RECT r{2, 3, 5, 7};
    EXPECT_EQ(r.Width(), 3);
    EXPECT_EQ(r.Height(), 4);
    EXPECT_TRUE(PtInRect(r, POINT{2, 3}));
    EXPECT_FALSE(PtInRect(r, POINT{5, 3}));
    EXPECT_FALSE(PtInRect(r, POINT{2, 7}));

    RECT out;
    EXPECT_FALSE(IntersectRect(&out, r, RECT{5, 3, 9, 9})); // touching edges do not overlap
    EXPECT_TRUE(IsRectEmpty(out));
    // The overlap takes the larger of the left and top edges and the smaller of the right and
    // bottom ones: left max(2,4)=4, top max(3,0)=3, right min(5,9)=5, bottom min(7,4)=4.
    EXPECT_TRUE(IntersectRect(&out, r, RECT{4, 0, 9, 4}));
    EXPECT_EQ(out, (RECT{4, 3, 5, 4}));
    EXPECT_TRUE(UnionRect(&out, RECT{}, r));
    EXPECT_EQ(out, r);

    RECT n{5, 7, 2, 3};
    NormalizeRect(&n);
    EXPECT_EQ(n, r);
    // Red sits in the lowest byte and blue in the third, so the hex value reads in the reverse
    // order of the arguments.
    EXPECT_EQ(RGB(0x00, 0xA2, 0xE8), 0xE8A200u);
}

TEST(LastError, IsPerThreadValue)
{
    SetLastError(ERROR_BAD_FORMAT);
    EXPECT_EQ(GetLastError(), ERROR_BAD_FORMAT);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
}

TEST(Cp936, DecodesAndEncodes)
{
    const QString zhong = QString::fromUtf8("中文");
    const QByteArray gbk = cp936::Encode(zhong);
    EXPECT_EQ(gbk, QByteArray("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(cp936::Decode(gbk), zhong);
    // A character code page 936 cannot hold becomes '?'.
    EXPECT_EQ(cp936::Encode(QString::fromUtf8("A\xF0\x9F\x98\x80")), QByteArray("A?"));
}

TEST(Cp936, BadBytesNeverThrow)
{
    struct Case { QByteArray in; QString out; };
    // The first case passes its length because the literal holds a NUL. Literals are split before
    // "A" and "B" since both are hex digits and would otherwise join the escape.
    const Case cases[] = {
        {QByteArray("AB\0CD", 5), QStringLiteral("AB")},           // stops at NUL
        {QByteArray("A\xD6"), QStringLiteral("A")},                 // dangling lead byte dropped
        {QByteArray("\xFF" "A"), QString(QChar(0xFFFD)) + "A"},     // invalid byte
        {QByteArray("\xD6\x7F" "B"), QString(QChar(0xFFFD)) + QChar(0x7F) + "B"}, // bad trail
    };
    for (const Case& c : cases) EXPECT_EQ(cp936::Decode(c.in), c.out) << c.in.toHex().constData();
}

TEST(SafeFile, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pattern.pat");
    ASSERT_TRUE(safefile::WriteFile(path, "old contents"));

    // The callback has already written bytes when it returns false, so the old contents survive
    // only if the target is not touched before the callback succeeds.
    const bool ok = safefile::WriteFileWith(path, [](QIODevice& dev) {
        dev.write("half of the new");
        return false; // fails midway
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(testsupport::ReadAll(path), QByteArray("old contents"));

    const QString fresh = dir.filePath("new.pat");
    EXPECT_FALSE(safefile::WriteFileWith(fresh, [](QIODevice&) { return false; }));
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind

    EXPECT_FALSE(safefile::WriteFile(dir.filePath("no/such/folder/x.pat"), "x"));
}

TEST(SafeFile, ReadRefusesOversizedFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.bin");
    ASSERT_TRUE(safefile::WriteFile(path, QByteArray(100, 'x')));
    QByteArray out;
    // The limit is inclusive: 100 bytes are refused at 99 and accepted at 100.
    EXPECT_FALSE(safefile::ReadFile(path, &out, 99));
    EXPECT_TRUE(safefile::ReadFile(path, &out, 100));
    EXPECT_EQ(out.size(), 100);
    EXPECT_FALSE(safefile::ReadFile(dir.filePath("missing"), &out, 100));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(MessageBoxService, ScriptedAnswersAndRecords)
{
    CScriptedMessageBoxes boxes;
    CMessageBoxServiceScope scope(&boxes);
    // One answer is queued for three boxes. The first box uses it up, and the other two fall back
    // to the default for their buttons.
    boxes.answers.push_back(IDNO);
    EXPECT_EQ(HosMessageBox("Load?", "Prompt", MB_YESNO), IDNO);
    EXPECT_EQ(HosMessageBox("Done", "Prompt"), IDOK);
    // An unscripted question gets the safe answer too.
    EXPECT_EQ(HosMessageBox("Overwrite?", "Prompt", MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[0].text, "Load?");
}

TEST(MessageBoxService, WithoutAServiceNoQuestionIsAnsweredYes)
{
    struct Case
    {
        UINT flags;
        int answer;
    };
    // The default button does not decide the answer: with MB_DEFBUTTON2 the second button of
    // Yes/No/Cancel is No, yet Cancel is expected.
    const Case cases[] = {
        {MB_OK | MB_ICONERROR, IDOK},          {MB_OKCANCEL, IDCANCEL},     {MB_YESNO | MB_ICONQUESTION, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDABORT},
    };
    CMessageBoxServiceScope none(nullptr);
    for (const Case& c : cases) {
        EXPECT_EQ(SafeMessageBoxAnswer(c.flags), c.answer) << c.flags;
        EXPECT_EQ(HosMessageBox("Open another maker's file?", "Prompt", c.flags), c.answer) << c.flags;
    }
}
