/*
 * Reads a pattern file into a small palette picture and prepares the texts and filters that the
 * file dialogs show around it. LoadPatternPreview does the reading and returns a result whose null
 * picture stands for failure; PatternPreviewInfo turns that result into text. The filter functions
 * work as a chain: DialogNameFilters builds the "name (patterns)" form, NameFilterSuffix reads an
 * extension back out of it, and NameFilterIndexOfSuffix searches by that extension. A change to
 * the bracket form therefore affects all three.
 */
#include "dialogs/PatternPreview.h"

#include "common/BitmapHelpers.h"
#include "common/QtTranslations.h"
#include "common/StringTable.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "patterndata/PatternData.h"

#include <QFileInfo>

namespace {

constexpr UINT kIdsUnknownMaker = 748;
constexpr UINT kIdsFileOfType = 574;
constexpr UINT kIdsNeedles = 567;
constexpr UINT kIdsHeight = 568;

// The type's name takes the extension in place of its marker; the translated text itself is
// never used as a format.
QString KindOfExtension(const QString& extension)
{
    // Plain replacement means any other percent sign in a translation stays ordinary text.
    QString type = LoadResString(kIdsFileOfType, QStringLiteral("%s file"));
    type.replace(QStringLiteral("%s"), extension);
    return type;
}

} // namespace

QString PatternFileKind(const QString& path)
{
    // Works on the name alone, so the file need not exist; "sock.pat" is looked up by "pat" and
    // shown with "PAT".
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty() || !FindDocHandler(GetFileTypeFromPath(suffix)))
        return {};
    return KindOfExtension(suffix.toUpper());
}

void NamePatternFileKindsInFileDialogs() { CInterfaceLocaleFileModel::SetOwnKinds({&PatternFileKind}); }

PatternPreview LoadPatternPreview(const QString& path, int machineType)
{
    PatternPreview preview;
    // Only plain files are read: a folder, a device or a pipe is never opened.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return preview;
    // A dot counts only after the last slash: "dir.v2/sock" has no extension. With neither
    // character both positions are -1 and the result is empty too. The extension is set before the
    // handler is looked up, so it can be present while the picture is null.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    preview.extension = dot > slash ? path.mid(dot + 1).toUpper() : QString();
    CBaseDocX* handler = FindDocHandler(GetFileTypeFromPath(path));
    if (!handler)
        return preview;
    QString error;
    const std::unique_ptr<CBASEDATA> data = ReadPatternFile(path, handler, machineType, &error);
    // The sizes are checked while still unsigned, before the conversion to int and before any cell
    // is read; a zero or oversized pattern gives no picture.
    if (!data || !data->m_pCells || data->m_nWidth == 0 || data->m_nHeight == 0
        || data->m_nWidth > DWORD(kMaxPatternWidth) || data->m_nHeight > DWORD(kMaxPatternHeight))
        return preview;
    const int width = int(data->m_nWidth);
    const int height = int(data->m_nHeight);
    QImage picture = CreatePaletteDIB(width, height);
    if (picture.isNull())
        return preview;
    for (int row = 0; row < height; ++row) {
        // The line address is asked for on each row because picture lines may be padded, while the
        // cells follow each other with exactly width cells per row.
        uchar* line = picture.scanLine(row);
        const PatternCell* cells = data->m_pCells.get() + std::size_t(row) * std::size_t(width);
        for (int col = 0; col < width; ++col)
            line[col] = cells[col].value[0];
    }
    preview.picture = std::move(picture);
    return preview;
}

QString PatternPreviewInfo(const PatternPreview& preview, bool unknownMaker)
{
    // The picture alone decides, so an extension left by a failed read is not shown.
    if (preview.picture.isNull())
        return unknownMaker ? LoadResString(kIdsUnknownMaker, QStringLiteral("Unknown maker of the file!")) : QString();
    const QString type = KindOfExtension(preview.extension);
    const QString needles = LoadResString(kIdsNeedles, QStringLiteral("Needles"));
    const QString height = LoadResString(kIdsHeight, QStringLiteral("Height"));
    return type + QStringLiteral(":\n") + needles + QStringLiteral(":\t") + QString::number(preview.picture.width())
        + QStringLiteral("\n") + height + QStringLiteral(":\t") + QString::number(preview.picture.height())
        + QStringLiteral("\n");
}

QStringList DialogNameFilters(const QString& filter)
{
    QStringList out;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Names and patterns alternate, and a last name without a partner is dropped. "PAT|*.PAT||"
    // splits into four parts; the second pair is empty and is skipped below.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString name = parts.at(i);
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (name.isEmpty() || patterns.isEmpty())
            continue;
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        // Patterns are joined by single spaces because NameFilterSuffix splits on spaces.
        const QString list = patterns.join(QLatin1Char(' '));
        // A name that shows its patterns already ("PAT files(*.PAT)") is the dialog's filter as it
        // stands; one whose shown patterns differ in form ("链条(*.CAM;*.PAT)") is shown whole,
        // with the patterns in the dialog's form after it for the dialog to filter by.
        const qsizetype open = name.lastIndexOf(QLatin1Char('('));
        // A bracket at position 0 does not count, since no name would stand before it.
        if (open > 0 && name.endsWith(QLatin1Char(')'))) {
            if (name.mid(open + 1, name.size() - open - 2).trimmed() == list) {
                out << name;
                continue;
            }
            out << name + QStringLiteral(" (") + list + QStringLiteral(")");
            continue;
        }
        out << name + QStringLiteral(" (") + list + QStringLiteral(")");
    }
    return out;
}

QString NameFilterSuffix(const QString& nameFilter)
{
    // The patterns are the text inside the filter's last pair of brackets.
    const qsizetype close = nameFilter.lastIndexOf(QLatin1Char(')'));
    // Searching backwards from the closing bracket skips brackets in the name itself: "A (old)
    // (*.PAT)" yields "*.PAT".
    const qsizetype open = close > 0 ? nameFilter.lastIndexOf(QLatin1Char('('), close) : -1;
    if (open < 0)
        return {};
    const QStringList patterns =
        nameFilter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        return {};
    const QString& first = patterns.first();
    if (!first.startsWith(QStringLiteral("*.")))
        return {};
    const QString suffix = first.mid(2);
    // A wildcard or a further dot rules the pattern out: "*.*" leaves "*" and "*.tar.gz" leaves
    // "tar.gz", and both give an empty result.
    for (const QChar c : suffix)
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('.'))
            return {};
    return suffix;
}

int NameFilterIndexOfSuffix(const QStringList& nameFilters, const QString& extension)
{
    const QString wanted = extension.startsWith(QLatin1Char('.')) ? extension.mid(1) : extension;
    // Without this return an empty extension would match the first filter that has no suffix, such
    // as "All (*.*)".
    if (wanted.isEmpty())
        return 0;
    // The first match wins when filters share a suffix, and 1 is added so that 0 stays free for no
    // match.
    for (qsizetype i = 0; i < nameFilters.size(); ++i)
        if (NameFilterSuffix(nameFilters.at(i)).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i) + 1;
    return 0;
}
