// File types by extension, and the filter texts of the pattern file dialogs.
#include "patterndata/FileTypes.h"

#include "common/StringTable.h"

namespace {

// The extension part of an entry: after its last '.', or the whole text.
QString ExtensionPart(const QString& text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? text : text.mid(dot + 1);
}

// Equal without regard to the case of ASCII letters only, so that no other character can
// fold into a listed extension.
bool EqualsAsciiNoCase(const QString& text, const char* ascii)
{
    qsizetype i = 0;
    for (; ascii[i] != '\0'; ++i) {
        if (i >= text.size())
            return false;
        char16_t c = text.at(i).unicode();
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - u'a' + u'A');
        if (c != static_cast<char16_t>(ascii[i]))
            return false;
    }
    return i == text.size();
}

QStringList PatternsOf(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& entry : extensions) {
        const QString ext = ExtensionPart(entry).toUpper();
        if (!ext.isEmpty())
            patterns.append(QStringLiteral("*.") + ext);
    }
    return patterns;
}

} // namespace

int GetFileTypeFromPath(const QString& path)
{
    const QString ext = ExtensionPart(path);
    for (int code = 0; code < kFileTypeCount; ++code)
        if (EqualsAsciiNoCase(ext, FileTypeExtensions[code]))
            return code;
    return kFileTypeUnknown;
}

QString MakeFilterPatterns(const QStringList& extensions)
{
    return PatternsOf(extensions).join(QLatin1Char(';'));
}

QString MakeCombinedFilter(const QStringList& extensions)
{
    const QString patterns = MakeFilterPatterns(extensions);
    if (patterns.isEmpty())
        return QString();
    return QStringLiteral("(%1)|%1||").arg(patterns);
}

QString MakeSeparateFilters(const QStringList& extensions)
{
    // The entry's name in the interface language ("PAT files").
    const QString name = LoadResString(kIdsFilesOfType, QStringLiteral("%1 files"));
    QStringList filters;
    for (const QString& entry : extensions) {
        const QString ext = ExtensionPart(entry).toUpper();
        if (!ext.isEmpty())
            filters.append(QString(name).replace(QStringLiteral("%1"), ext) + QStringLiteral("(*.%1)|*.%1").arg(ext));
    }
    if (filters.isEmpty())
        return QString();
    return filters.join(QLatin1Char('|')) + QStringLiteral("||");
}

int GetImportExtensions(QStringList& extensions)
{
    extensions = QStringList{QStringLiteral("PAT"), QStringLiteral("COL"), QStringLiteral("DAQ"),
                             QStringLiteral("DAP"), QStringLiteral("DAT"), QStringLiteral("HLY")};
    return static_cast<int>(extensions.size());
}
