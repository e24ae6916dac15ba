// An HLY pattern opened and saved by the document keeps the bytes it does not show.
#include "tests/document/DocTestSupport.h"

#include "patterndata/HlyDoc.h"

namespace {

using namespace doctest;

// Builds a pattern, writes it as an HLY image, opens that file through the manager, saves it over
// itself with a cell view and a strip view attached, and compares the bytes. The views are filled
// from the pattern first, so the save takes their unchanged layers back into it.
class DocumentHly : public DocumentTest
{
protected:
    CHLYDocX hly; // registered for this test only, after the test's PAT handler
};

TEST_F(DocumentHly, OpenedAndSavedKeepsItsCourseBytes)
{
    const QString path = Path(QStringLiteral("A.HLY"));
    std::unique_ptr<CBASEDATA> data = MakeGoodPattern(144, 40);
    data->m_pszPatternName = QStringLiteral("A.HLY");
    for (DWORD y = 0; y < data->m_nHeight; ++y) {
        PatternRow& row = data->m_pRows[y];
        row.value[4] = BYTE(3 + y % 5);
        // The values differ by row and by byte, so a shifted or swapped one shows: row 2, byte 7
        // gives (26 + 49) & 0x3F = 11.
        for (int b = 7; b <= 15; ++b)
            row.value[b] = BYTE((y * 13 + b * 7) & 0x3F);
        for (DWORD x = 0; x < data->m_nWidth; ++x)
            data->m_pCells[std::size_t(y) * data->m_nWidth + x].value[0] = BYTE((x + y) % 3);
    }
    QByteArray original;
    ASSERT_TRUE(hly.Write(original, data.get(), kFileTypeHLY, 0, nullptr));
    ASSERT_TRUE(WriteAll(path, original));

    auto* doc = dynamic_cast<CSockDoc*>(manager.OpenDocumentFile(path));
    ASSERT_TRUE(doc) << Shown().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(doc->m_pData && doc->m_pData->m_pFileCarry);
    CLayerView cells(0);
    CLayerView strip(kControlStripKind);
    doc->AttachView(&cells);
    doc->AttachView(&strip);
    doc->LoadViewsFromData();

    // The result is kept until the views are detached, because a failing ASSERT returns at once
    // and would destroy them while still attached.
    const bool saved = doc->DoSave(path) != FALSE;
    doc->DetachView(&cells);
    doc->DetachView(&strip);
    ASSERT_TRUE(saved) << Shown().join(QLatin1Char('|')).toStdString();
    const QByteArray written = ReadAll(path);
    ASSERT_EQ(written.size(), original.size());
    const qsizetype courses = qsizetype(hlyfile::kRecordsOffset);
    EXPECT_EQ(written.mid(courses), original.mid(courses));
    EXPECT_EQ(written, original);
}

} // namespace
