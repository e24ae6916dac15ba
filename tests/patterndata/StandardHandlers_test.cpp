// The standard handlers: created once, in registration order, found by file type.
#include "patterndata/DocHandlers.h"

#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/TmpFile.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Checks the registry that maps file types to handlers. Registering must come first, and doing it
// twice must add nothing; the count is compared with itself, not with a fixed number. Some types
// share one handler: COL uses that of PAT, and DAT that of DAP.
TEST(StandardHandlers, RegisteredOnceInOrder)
{
    RegisterDocHandlers();
    const std::size_t count = DocHandlerRegistry().size();
    RegisterDocHandlers();
    EXPECT_EQ(DocHandlerRegistry().size(), count);

    ASSERT_TRUE(PatDocHandler());
    ASSERT_TRUE(TmpDocHandler());
    EXPECT_EQ(FindDocHandler(kFileTypePAT), PatDocHandler());
    EXPECT_EQ(FindDocHandler(kFileTypeCOL), PatDocHandler());
    EXPECT_EQ(FindDocHandler(kFileTypeTMP), TmpDocHandler());
    const auto& handlers = DocHandlerRegistry();
    const auto pat = std::find(handlers.begin(), handlers.end(), PatDocHandler());
    const auto tmp = std::find(handlers.begin(), handlers.end(), TmpDocHandler());
    EXPECT_LT(pat, tmp);
    EXPECT_EQ(TmpDocHandler()->m_nDefaultFeederMask, 5u);

    // Every format of the table has its handler, and the registry keeps the standard order.
    const int order[] = {kFileTypePAT, kFileTypeDAQ, kFileTypeDAP, kFileTypeHLY, kFileTypeHMY, kFileTypeCAM, kFileTypeTMP};
    // Each handler is compared only with the one before it, which is enough to prove the whole
    // order. The first has no predecessor, so the null start value skips that comparison.
    const CBaseDocX* previous = nullptr;
    for (int type : order) {
        const CBaseDocX* h = FindDocHandler(type);
        ASSERT_TRUE(h) << type;
        EXPECT_EQ(h->m_nFileType, type);
        if (previous) {
            EXPECT_LT(std::find(handlers.begin(), handlers.end(), previous), std::find(handlers.begin(), handlers.end(), h));
        }
        previous = h;
    }
    EXPECT_EQ(FindDocHandler(kFileTypeDAT), FindDocHandler(kFileTypeDAP));
}

} // namespace
