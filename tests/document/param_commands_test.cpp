// The document's parameter commands with scripted dialogs: what each hands its dialog, what it
// stores after OK, that Cancel and an OK without a change leave the document unmodified, and
// that a feeder mask list of any length is handed over and written back only as far as it goes.
#include "DocTestSupport.h"

#include <cstring>
#include <optional>

using namespace doctest;

namespace {

// Stands in for the parameter dialogs. It records what the document hands over, then either
// cancels or makes the scripted edit, so a test can compare the request with what is stored
// afterwards.
class CParamAnswers : public CScriptedDocumentDialogs
{
public:
    // The size is recorded before the answer is looked at, so a cancelled call leaves it too.
    bool RunHeelTerry(int width, int height, DWORD (&terry)[4]) override
    {
        seenWidth = width;
        seenHeight = height;
        if (!terryAnswer)
            return false;
        // The parameter is a reference to an array, so sizeof gives all four DWORDs, 16 bytes, and
        // not the size of a pointer.
        std::memcpy(terry, terryAnswer->data(), sizeof terry);
        return true;
    }
    // OK and "something was edited" are separate answers. The code is written into the first group
    // even when changed is false, so the caller has to go by the flag.
    bool RunHeelColour(HeelColorGroup (&groups)[4], bool& changed) override
    {
        if (!heelOk)
            return false;
        groups[0].code = heelCode;
        changed = heelChanged;
        return true;
    }
    bool RunMainFeeder(FeederMaskRequest& request) override { return Feeder(request); }
    bool RunHeelFeeder(FeederMaskRequest& request) override { return Feeder(request); }

    // Serves both feeder dialogs. The request is copied before any edit, so seen holds what the
    // document handed over, also after Cancel.
    bool Feeder(FeederMaskRequest& request)
    {
        seen = request;
        if (!feederOk)
            return false;
        // Flips the low four bits of each mask handed over, for example 0x81 to 0x8E. No mask
        // keeps its value, so each one that is written back can be told from one that is not.
        for (BYTE& mask : request.masks)
            mask = BYTE(mask ^ 0x0F);
        request.lead += leadStep;
        return true;
    }

    // Empty means Cancel.
    std::optional<std::array<DWORD, 4>> terryAnswer;
    int seenWidth = 0;
    int seenHeight = 0;
    bool heelOk = true;
    bool heelChanged = true;
    BYTE heelCode = 0;
    bool feederOk = true;
    int leadStep = 0;
    FeederMaskRequest seen;
};

class ParamCommands : public DocumentTest
{
protected:
    // Clears the modified flag after opening, so that a later IsModified speaks only of the
    // command under test. Returns null when the open failed, which the tests check first.
    CSockDoc* Open(const QString& name)
    {
        CSockDoc* doc = OpenGood(name);
        if (doc)
            doc->SetModifiedFlag(FALSE);
        return doc;
    }
};

TEST_F(ParamCommands, HeelTerryMarksTheDocumentOnlyWhenAValueChanged)
{
    CSockDoc* doc = Open(QStringLiteral("terry.pat"));
    ASSERT_TRUE(doc);
    CParamAnswers answers;
    SetDocumentDialogs(&answers);
    // The rows build on each other: the second answers with the four zeros the pattern still holds
    // after Cancel, and only the third differs. Its value packs 7 into the high word and 100 into
    // the low word, 458852 in all.
    const struct
    {
        const char* name;
        std::optional<std::array<DWORD, 4>> answer;
        bool stored;
    } cases[] = {
        {"Cancel", std::nullopt, false},
        {"OK without a change", std::array<DWORD, 4>{0, 0, 0, 0}, false},
        {"OK with a new start", std::array<DWORD, 4>{0, (7u << 16) | 100u, 0, 0}, true},
    };
    for (const auto& c : cases) {
        doc->SetModifiedFlag(FALSE);
        answers.terryAnswer = c.answer;
        EXPECT_EQ(doc->OnHeelTerry(), c.stored) << c.name;
        EXPECT_EQ(doc->IsModified() != FALSE, c.stored) << c.name;
    }
    EXPECT_EQ(answers.seenWidth, 144);
    EXPECT_EQ(answers.seenHeight, 40);
    EXPECT_EQ(doc->m_pData->m_heelTerry[1], (7u << 16) | 100u);
    // The scripted dialogs are a local object, so the fixture's own dialogs go back in before it
    // is destroyed. Otherwise the document code would keep a dangling pointer.
    SetDocumentDialogs(&dialogs);
    doc->SetModifiedFlag(FALSE);
}

TEST_F(ParamCommands, HeelColourIsStoredWhenTheDialogChangedIt)
{
    CSockDoc* doc = Open(QStringLiteral("heel.pat"));
    ASSERT_TRUE(doc);
    CParamAnswers answers;
    SetDocumentDialogs(&answers);
    answers.heelCode = 33;
    answers.heelChanged = false; // the dialog says nothing was edited: nothing is stored
    // The dialog answers OK and has written 33 into the group it was given, yet the stored code
    // must stay 0.
    EXPECT_FALSE(doc->OnHeelColourChange());
    EXPECT_EQ(doc->m_pData->m_heelColor[0].code, 0);
    answers.heelChanged = true;
    EXPECT_TRUE(doc->OnHeelColourChange());
    EXPECT_EQ(doc->m_pData->m_heelColor[0].code, 33);
    EXPECT_TRUE(doc->IsModified());
    SetDocumentDialogs(&dialogs);
    doc->SetModifiedFlag(FALSE);
}

TEST_F(ParamCommands, FeederMasksAreHandedAndStoredOnlyAsFarAsThePatternsListGoes)
{
    // At most eight masks are handed to the dialog. A shorter list is handed over whole, and a
    // list of 12 gives its first eight.
    const struct
    {
        BYTE count;
        std::size_t handed;
    } cases[] = {{3, 3}, {8, 8}, {12, 8}};
    int n = 0;
    for (const auto& c : cases) {
        CSockDoc* doc = Open(QStringLiteral("masks%1.pat").arg(++n));
        ASSERT_TRUE(doc);
        CBASEDATA& data = *doc->m_pData;
        data.m_nFeederMaskCount = c.count;
        data.m_pFeederMasks = std::make_unique<BYTE[]>(c.count);
        // Each mask carries its index in the low bits, so a mask stored in the wrong place would
        // show.
        for (BYTE i = 0; i < c.count; ++i)
            data.m_pFeederMasks[i] = BYTE(0x80 | i);
        data.m_nFeederLead = 10;
        data.m_nFeederOverlap = 20;
        CParamAnswers answers;
        SetDocumentDialogs(&answers);
        EXPECT_TRUE(doc->OnMainFeederConfig()) << int(c.count);
        EXPECT_EQ(answers.seen.masks.size(), c.handed) << int(c.count);
        EXPECT_EQ(answers.seen.lead, 10);
        EXPECT_EQ(answers.seen.overlap, 20);
        // Masks past the eighth must come back untouched. With 12 masks, index 7 goes from 0x87 to
        // 0x88, while index 11 stays 0x8B.
        for (BYTE i = 0; i < c.count; ++i)
            EXPECT_EQ(data.m_pFeederMasks[i], i < c.handed ? BYTE((0x80 | i) ^ 0x0F) : BYTE(0x80 | i)) << int(c.count) << " " << int(i);
        EXPECT_TRUE(doc->IsModified());
        SetDocumentDialogs(&dialogs);
        doc->SetModifiedFlag(FALSE);
    }
}

TEST_F(ParamCommands, FeederCommandsNeedTheirListAndMarkOnlyWhatChanged)
{
    // This document is built by hand and not opened from a file, so the lists can be removed and
    // replaced freely.
    auto owned = std::make_unique<CSockDoc>();
    CSockDoc* doc = owned.get();
    doc->m_pData = MakeGoodPattern();
    CBASEDATA& data = *doc->m_pData;
    CParamAnswers answers;
    SetDocumentDialogs(&answers);
    // The face-needle list is missing: nothing opens.
    data.FreeHeelFeederMasks();
    shell.machineType = 48;
    EXPECT_FALSE(doc->CanEditHeelFeeders());
    EXPECT_FALSE(doc->OnFaceHeelFeeders());
    // On machine type 0 the face-needle command does nothing even with the list.
    data.m_nHeelFeederMaskCount = 8;
    data.m_pHeelFeederMasks = std::make_unique<BYTE[]>(8);
    shell.machineType = 0;
    EXPECT_FALSE(doc->CanEditHeelFeeders());
    // The list is the same as in the refused case before; only the machine type differs.
    shell.machineType = 48;
    EXPECT_TRUE(doc->CanEditHeelFeeders());
    // Cancel changes nothing.
    answers.feederOk = false;
    EXPECT_FALSE(doc->OnFaceHeelFeeders());
    // The machine type in the recorded request shows that the dialog did open this time and that
    // the refusal came from Cancel.
    EXPECT_EQ(answers.seen.machineType, 48);
    EXPECT_FALSE(doc->IsModified());
    // A new lead alone is stored and marks the document.
    answers.feederOk = true;
    // The old list is released before the count and the pointer are set, so that the two describe
    // the same two masks.
    data.FreeFeederMasks();
    data.m_nFeederMaskCount = 2;
    data.m_pFeederMasks = std::make_unique<BYTE[]>(2);
    data.m_nFeederLead = 10;
    // The dialog adds 5 to the lead of 10, which gives the 15 expected below. It flips the two
    // masks in the same answer.
    answers.leadStep = 5;
    EXPECT_TRUE(doc->OnMainFeederConfig());
    EXPECT_EQ(data.m_nFeederLead, 15);
    EXPECT_TRUE(doc->IsModified());
    SetDocumentDialogs(&dialogs);
    doc->SetModifiedFlag(FALSE);
}

TEST_F(ParamCommands, DensitiesAreStoredOnlyWhenTheyChanged)
{
    CSockDoc* doc = Open(QStringLiteral("density.pat"));
    ASSERT_TRUE(doc);
    DensityRequest same;
    // Copies the 16 current cylinder densities, so that this answer equals what is stored. The
    // sinker densities stay at the request's defaults, which must match the stored ones for the
    // command to report no change.
    std::memcpy(same.cylinder.data(), doc->GetChainBlock()->cylinderDensity, 16);
    dialogs.density = same;
    EXPECT_FALSE(doc->OnDensitySettings());
    EXPECT_FALSE(doc->IsModified());
    DensityRequest changed = same;
    // One value out of the whole request differs, and that is enough to store it and mark the
    // document.
    changed.sinker[3] = 44;
    dialogs.density = changed;
    EXPECT_TRUE(doc->OnDensitySettings());
    EXPECT_EQ(doc->GetChainBlock()->sinkerDensity[3], 44);
    EXPECT_TRUE(doc->IsModified());
    // Without the main block there is nothing to edit: the command must refuse before it reads the
    // densities.
    doc->m_pData->FreeMainBlock();
    EXPECT_FALSE(doc->CanEditDensities());
    EXPECT_FALSE(doc->OnDensitySettings());
    doc->SetModifiedFlag(FALSE);
}

} // namespace
