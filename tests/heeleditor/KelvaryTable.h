// Loads Kelvary's built string table of a language as the current table for one test, and empties
// the current table again afterwards.
#pragma once

#include "common/StringTable.h"
#include "heeleditor/KelvaryStrings.h"
#include "tests/support/TestSupport.h"

#include <QString>

class KelvaryTableScope
{
public:
    explicit KelvaryTableScope(const char* abbrev)
    {
        CurrentStringTable().Clear();
        loaded = kelvary::LoadKelvaryStringTable(QString::fromLatin1(abbrev),
                                                 kelvary::KelvaryLanguageFolder(testsupport::BuildBinDir()));
    }
    ~KelvaryTableScope() { CurrentStringTable().Clear(); }
    KelvaryTableScope(const KelvaryTableScope&) = delete;
    KelvaryTableScope& operator=(const KelvaryTableScope&) = delete;
    bool loaded = false;
};
