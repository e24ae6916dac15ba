// Shared pieces of the shell tests: the program's string tables, a scope that puts back the
// process-wide editor state, pattern files of a client written by the program's own PAT
// handler, copies of the shipped installation, and a fixture that gives every test its own home,
// settings and program folders.
#pragma once

#include "common/LanguageCodes.h"
#include "common/StringTable.h"
#include "patterndata/DocHandlers.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatFile.h"
#include "patterndata/PatternData.h"
#include "platform/Cp936.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "shell/AppContext.h"
#include "shell/Languages.h"
#include "tests/patterndata/PatternSamples.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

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
    table.LoadText(testsupport::ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/%1/shell-frame.txt").arg(abbrev)));
    // The control strip's commands, which the frame's menus and toolbar carry, keep their texts
    // with the document window's.
    CStringTable window;
    window.LoadText(testsupport::ReadAll(testsupport::SourceDir() + QStringLiteral("/resources/strings/%1/document-window.txt").arg(abbrev)));
    table.Overlay(window);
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


// A width × height PAT file that the client wrote, its column map using two columns of the first
// two colour-feed groups and three of the others.
inline QByteArray PatFileFor(const QString& client, DWORD width = 40, DWORD height = 20)
{
    RegisterDocHandlers();
    CBASEDATA data;
    PatternSizeRecord sizes;
    sizes.width = width;
    sizes.height = height;
    sizes.columnGroups = 6;
    sizes.feederMaskCount = 8;
    sizes.heelFeederMaskCount = 8;
    sizes.loopCount = 20;
    EXPECT_TRUE(data.Create(sizes));
    const WORD map[17] = {1, 2, 0xFFFF, 3, 4, 0xFFFF, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 16};
    std::copy(std::begin(map), std::end(map), data.m_pColumnMap.get());
    data.m_pszClientName = client;
    QByteArray file;
    EXPECT_TRUE(PatDocHandler()->Write(file, &data, kFileTypePAT, -1, nullptr));
    return file;
}

// A machine-definition file: the five group sizes, the type index and the two names.
inline QByteArray MachineXml(std::array<int, 5> groups, int flag, const QString& chinese, const QString& english)
{
    auto b64 = [](const QByteArray& bytes) { return bytes.toBase64(); };
    QByteArray xml = "<factry><machine>";
    for (int g = 0; g < 5; ++g) {
        const QByteArray tag = "T" + QByteArray::number(g + 1) + "C";
        xml += "<" + tag + ">" + b64(QByteArray::number(groups[std::size_t(g)])) + "</" + tag + ">";
    }
    xml += "</machine><language><chinese>" + b64(cp936::Encode(chinese)) + "</chinese><english>" +
           b64(cp936::Encode(english)) + "</english></language><flag>" + b64(QByteArray::number(flag)) +
           "</flag><Cmd>" + b64("2147483647") + "</Cmd></factry>";
    return xml;
}

// The PAT image inside a COL container.
inline QByteArray ColFileOf(const QByteArray& pat)
{
    return samples::WrapInCol(pat, static_cast<std::uint32_t>(pat.size()));
}

// Copies every file under from into to; false when one could not be copied.
inline bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!testsupport::WriteAll(to + u'/' + QDir(from).relativeFilePath(file), testsupport::ReadAll(file)))
            return false;
    }
    return true;
}

inline QString ShippedInstallation() { return testsupport::SourceDir() + QStringLiteral("/resources/install"); }

// Every test gets its own home (backup and template folders), settings, runtime and program
// folders (the program folder empty, or a copy of the shipped installation), and the language and
// message-box state of a fresh process.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"HOME", "HOS_CONFIG_DIR", "HOS_PROGRAM_DIR", "XDG_RUNTIME_DIR"})
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        ASSERT_TRUE(QDir().mkpath(Home()));
        ASSERT_TRUE(QDir().mkpath(ConfigDir()));
        ASSERT_TRUE(QDir().mkpath(ProgramDir()));
        qputenv("HOME", QFile::encodeName(Home()));
        qputenv("HOS_CONFIG_DIR", QFile::encodeName(ConfigDir()));
        qputenv("HOS_PROGRAM_DIR", QFile::encodeName(ProgramDir()));
        // The runtime folder (where the editor's lock lives) is the test's own, too.
        ASSERT_TRUE(QDir().mkpath(RuntimeDir()));
        ASSERT_TRUE(QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                            QFileDevice::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(RuntimeDir()));
        SetProgramFolder(ProgramDir());
        ResetAppContext();
        CurrentStringTable().Clear();
        SetUserLocaleOverride(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void TearDown() override
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
        SetProgramFolder(QString());
        ResetAppContext();
        SetLanguageFolders({});
        CurrentStringTable().Clear();
        SetUserLocaleOverride(std::nullopt);
    }

    QString Home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString ConfigDir() const { return m_dir.filePath(QStringLiteral("config")); }
    QString ProgramDir() const { return m_dir.filePath(QStringLiteral("program")); }
    QString RuntimeDir() const { return m_dir.filePath(QStringLiteral("run")); }
    QString SettingsFile() const { return ConfigDir() + QStringLiteral("/Veltaworks/Corvane/Hosmera.ini"); }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    void InstallShipped() { ASSERT_TRUE(CopyTree(ShippedInstallation(), ProgramDir())); }

    // Writes a file under the temporary folder and returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(testsupport::WriteAll(path, bytes));
        return path;
    }

    // A value of the written settings file, read the way another program would.
    QVariant StoredSetting(const QString& key) const { return QSettings(SettingsFile(), QSettings::IniFormat).value(key); }

    QTemporaryDir m_dir;
    CScriptedMessageBoxes m_boxes;
    CMessageBoxServiceScope m_boxScope{&m_boxes};

private:
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace shelltest
