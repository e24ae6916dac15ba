// The string table of a language built from chosen fragments, for the tests of the view texts.
#pragma once

#include "common/StringTable.h"
#include "tests/support/TestSupport.h"

#include <initializer_list>

namespace viewtest {

// Loads the fragments of a language (none: an empty table) for the lifetime of the object.
class CStringTableScope
{
public:
    CStringTableScope(const char* language, std::initializer_list<const char*> fragments)
        : m_saved(CurrentStringTable())
    {
        QByteArray text;
        for (const char* part : fragments)
            text += testsupport::ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/%1/%2.txt")
                                             .arg(QLatin1String(language), QLatin1String(part)))
                    + "\n";
        CurrentStringTable().LoadText(text);
    }
    ~CStringTableScope() { CurrentStringTable() = m_saved; }

private:
    CStringTable m_saved;
};

} // namespace viewtest
