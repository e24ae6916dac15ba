// Shared pieces of the shell tests: the program's string tables and a scope that puts back the
// string table and the process-wide editor state.
#pragma once

#include "common/StringTable.h"
#include "shell/AppContext.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QString>

namespace shelltest {

// The table of a language as the build ships it (Language/Hosmera<abbrev>.strings).
inline QString BuiltTablePath(const QString& abbrev)
{
    return CStringTable::TablePath(QDir(testsupport::BuildBinDir()).filePath(QStringLiteral("Language")),
                                   QStringLiteral("Hosmera"), abbrev);
}

// The main window's own fragment of a language.
inline CStringTable FrameFragment(const QString& abbrev)
{
    CStringTable table;
    table.LoadText(testsupport::ReadAll(QStringLiteral(HOS_SOURCE_DIR "/resources/strings/%1/shell-frame.txt").arg(abbrev)));
    return table;
}

// Keeps the string table, the language and the current file type of the process and puts them
// back at the end.
class StateScope
{
public:
    StateScope() : m_table(CurrentStringTable()), m_language(CurrentLanguage()), m_fileType(CurrentFileType()) {}
    ~StateScope()
    {
        CurrentStringTable() = m_table;
        SetCurrentLanguage(m_language);
        SetCurrentFileType(m_fileType);
    }
    StateScope(const StateScope&) = delete;
    StateScope& operator=(const StateScope&) = delete;

private:
    CStringTable m_table;
    LCID m_language;
    int m_fileType;
};

} // namespace shelltest
