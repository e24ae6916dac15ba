/*
 * Keeps two lists: the shipped toolbars, which stay as constructed, and the current ones, which
 * the editing methods change. Edits check everything before touching a list, so a refused call
 * leaves the layout as it was. Serialise writes only what differs from the shipped list plus the
 * user toolbars. Load goes the other way: it lays the saved entries over a copy of the shipped
 * list and takes the result whole or not at all. Pointers from Find and FindBar last only until a
 * toolbar is added, deleted or the list is replaced.
 */
#include "common/ToolbarLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int kSavedVersion = 1;

// A whole number of the JSON value within 0..max; none otherwise.
std::optional<UINT> WholeNumber(const QJsonValue& value, double max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The range is checked before the cast, as converting a double outside the range of UINT is
    // undefined. 12 passes, while 2.5 and -1 give none.
    if (!std::isfinite(d) || d < 0 || d > max || std::floor(d) != d)
        return std::nullopt;
    return UINT(d);
}

} // namespace

CToolbarLayout::CToolbarLayout(std::vector<ToolbarLayoutBar> shipped, CommandCheck known, std::set<UINT> singlePlace)
    : m_shipped(std::move(shipped)), m_known(std::move(known)), m_singlePlace(std::move(singlePlace))
{
    // Copied from the member, since the parameter has already been moved from.
    m_bars = m_shipped;
}

const ToolbarLayoutBar* CToolbarLayout::Find(UINT barId) const
{
    for (const ToolbarLayoutBar& bar : m_bars)
        if (bar.id == barId)
            return &bar;
    return nullptr;
}

ToolbarLayoutBar* CToolbarLayout::FindBar(UINT barId)
{
    // Casting const away is allowed here because this method runs on a non-const object, whose
    // bars are not const either.
    return const_cast<ToolbarLayoutBar*>(std::as_const(*this).Find(barId));
}

const ToolbarLayoutBar* CToolbarLayout::FindShipped(UINT barId) const
{
    for (const ToolbarLayoutBar& bar : m_shipped)
        if (bar.id == barId)
            return &bar;
    return nullptr;
}

const std::vector<UINT>* CToolbarLayout::ShippedButtons(UINT barId) const
{
    const ToolbarLayoutBar* bar = FindShipped(barId);
    return bar ? &bar->buttons : nullptr;
}

bool CToolbarLayout::IsChanged(UINT barId) const
{
    const ToolbarLayoutBar* shipped = FindShipped(barId);
    const ToolbarLayoutBar* bar = Find(barId);
    // Order counts as well as content. A user toolbar has no shipped entry, so it gives false.
    return shipped && bar && shipped->buttons != bar->buttons;
}

int CToolbarLayout::UserToolbarCount() const
{
    return int(std::count_if(m_bars.begin(), m_bars.end(), [](const ToolbarLayoutBar& b) { return IsUserToolbarId(b.id); }));
}

bool CToolbarLayout::IsPlaced(UINT command) const
{
    for (const ToolbarLayoutBar& bar : m_bars)
        if (std::find(bar.buttons.begin(), bar.buttons.end(), command) != bar.buttons.end())
            return true;
    return false;
}

bool CToolbarLayout::CanInsert(UINT barId, UINT command) const
{
    const ToolbarLayoutBar* bar = Find(barId);
    if (!bar || int(bar->buttons.size()) >= kMaxToolbarButtons)
        return false;
    // A separator skips the checks below: it needs no known command and may stand in many places.
    if (command == 0)
        return true;
    if (!m_known || !m_known(command))
        return false;
    // The search covers the target toolbar too, so a single-place command cannot be put twice on
    // the same bar.
    return !(m_singlePlace.count(command) && IsPlaced(command));
}

bool CToolbarLayout::InsertButton(UINT barId, int pos, UINT command)
{
    if (!CanInsert(barId, command))
        return false;
    ToolbarLayoutBar* bar = FindBar(barId);
    const int count = int(bar->buttons.size());
    if (pos < 0)
        pos = count;
    // The count itself is allowed and appends; anything beyond it would be an iterator past the
    // end.
    if (pos > count)
        return false;
    bar->buttons.insert(bar->buttons.begin() + pos, command);
    return true;
}

bool CToolbarLayout::RemoveButton(UINT barId, int pos)
{
    ToolbarLayoutBar* bar = FindBar(barId);
    if (!bar || pos < 0 || pos >= int(bar->buttons.size()))
        return false;
    bar->buttons.erase(bar->buttons.begin() + pos);
    return true;
}

bool CToolbarLayout::MoveButton(UINT fromBar, int fromPos, UINT toBar, int toPos)
{
    ToolbarLayoutBar* from = FindBar(fromBar);
    ToolbarLayoutBar* to = FindBar(toBar);
    if (!from || !to || fromPos < 0 || fromPos >= int(from->buttons.size()))
        return false;
    // The end is taken before the removal, so within one bar it is still one too high; the
    // same-bar branch corrects that.
    if (toPos < 0)
        toPos = int(to->buttons.size());
    if (toPos > int(to->buttons.size()))
        return false;
    const UINT command = from->buttons[std::size_t(fromPos)];
    if (from == to) {
        // Before itself or right after itself: it stays where it is.
        if (toPos == fromPos || toPos == fromPos + 1)
            return false;
        from->buttons.erase(from->buttons.begin() + fromPos);
        // Removing the button shifts those after it down by one. Moving A in A B C D from 0 to 3
        // leaves B C D, the target becomes 2, and the result is B C A D.
        if (toPos > fromPos)
            --toPos;
        from->buttons.insert(from->buttons.begin() + toPos, command);
        return true;
    }
    // Checked before the removal, so a full target does not cost the source its button. A move
    // within one bar keeps the count and needs no such check, so a full bar can still be
    // rearranged.
    if (int(to->buttons.size()) >= kMaxToolbarButtons)
        return false;
    from->buttons.erase(from->buttons.begin() + fromPos);
    to->buttons.insert(to->buttons.begin() + toPos, command);
    return true;
}

QString CToolbarLayout::CleanName(const QString& name)
{
    QString clean = name;
    // A name is one line of printable text.
    for (QChar& c : clean)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    // Runs of spaces shrink to one and the ends are trimmed before the cut, so a name of blanks or
    // control characters alone comes out empty and the callers refuse it.
    return clean.simplified().left(kMaxToolbarNameLength);
}

std::optional<UINT> CToolbarLayout::CreateUserToolbar(const QString& name)
{
    const QString clean = CleanName(name);
    if (clean.isEmpty())
        return std::nullopt;
    // The lowest free id is used, but the toolbar goes to the end of the list. With 59432 and
    // 59434 taken, the new one is 59433 and stands after both.
    for (UINT id = kFirstUserToolbarId; id <= kLastUserToolbarId; ++id) {
        if (Find(id))
            continue;
        m_bars.push_back(ToolbarLayoutBar{id, clean, {}});
        return id;
    }
    return std::nullopt;
}

bool CToolbarLayout::RenameUserToolbar(UINT barId, const QString& name)
{
    ToolbarLayoutBar* bar = IsUserToolbarId(barId) ? FindBar(barId) : nullptr;
    const QString clean = CleanName(name);
    if (!bar || clean.isEmpty())
        return false;
    bar->name = clean;
    return true;
}

bool CToolbarLayout::DeleteUserToolbar(UINT barId)
{
    if (!IsUserToolbarId(barId))
        return false;
    const auto it = std::find_if(m_bars.begin(), m_bars.end(), [barId](const ToolbarLayoutBar& b) { return b.id == barId; });
    if (it == m_bars.end())
        return false;
    m_bars.erase(it);
    return true;
}

bool CToolbarLayout::ResetToolbar(UINT barId)
{
    const ToolbarLayoutBar* shipped = FindShipped(barId);
    ToolbarLayoutBar* bar = FindBar(barId);
    if (!shipped || !bar)
        return false;
    // Changes made to this bar are replaced outright, including commands that were added to it.
    bar->buttons = shipped->buttons;
    // A single-place command that stood elsewhere leaves that place: it belongs here.
    for (UINT command : shipped->buttons) {
        if (!m_singlePlace.count(command))
            continue;
        // Only the button lists change here, not the list of bars, so the pointer to the reset bar
        // stays valid. Without this step the command could stand on two toolbars, and ParseSaved
        // would refuse the layout once saved.
        for (ToolbarLayoutBar& other : m_bars)
            if (&other != bar)
                other.buttons.erase(std::remove(other.buttons.begin(), other.buttons.end(), command), other.buttons.end());
    }
    return true;
}

void CToolbarLayout::ResetAll()
{
    m_bars = m_shipped;
}

QByteArray CToolbarLayout::Serialise() const
{
    QJsonArray bars;
    for (const ToolbarLayoutBar& bar : m_bars) {
        const bool user = IsUserToolbarId(bar.id);
        // An unchanged shipped toolbar is left out, so it follows the shipped list at the next
        // load.
        if (!user && !IsChanged(bar.id))
            continue;
        QJsonObject entry;
        // A double holds each 32-bit number exactly, so ids and commands survive the trip through
        // JSON.
        entry.insert(QStringLiteral("id"), double(bar.id));
        if (user)
            entry.insert(QStringLiteral("name"), bar.name);
        QJsonArray buttons;
        for (UINT command : bar.buttons)
            buttons.append(double(command));
        entry.insert(QStringLiteral("buttons"), buttons);
        bars.append(entry);
    }
    // Nothing differs from the shipped layout: the empty result is what Load reports as Empty.
    if (bars.isEmpty())
        return {};
    QJsonObject root;
    root.insert(QStringLiteral("version"), kSavedVersion);
    root.insert(QStringLiteral("toolbars"), bars);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<std::vector<ToolbarLayoutBar>> CToolbarLayout::ParseSaved(const QByteArray& saved) const
{
    // Oversized data is turned away before the parser spends work on it.
    if (saved.size() > kMaxSavedToolbarLayoutBytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(saved, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // A missing or non-numeric version gives no number, which differs from the expected one and is
    // refused as well.
    if (WholeNumber(root.value(QStringLiteral("version")), 1e9) != std::optional<UINT>(kSavedVersion))
        return std::nullopt;
    const QJsonValue list = root.value(QStringLiteral("toolbars"));
    if (!list.isArray())
        return std::nullopt;

    // Starting from the shipped list gives the toolbars that the saved data does not mention their
    // shipped buttons.
    std::vector<ToolbarLayoutBar> bars = m_shipped;
    std::set<UINT> seen;
    for (const QJsonValue& value : list.toArray()) {
        if (!value.isObject())
            return std::nullopt;
        const QJsonObject entry = value.toObject();
        const std::optional<UINT> id = WholeNumber(entry.value(QStringLiteral("id")), 0xFFFFFFFFu);
        // A repeated id refuses the whole layout. As user ids must also lie in their range, this
        // caps the user toolbars at ten.
        if (!id || !seen.insert(*id).second)
            return std::nullopt;
        const bool user = IsUserToolbarId(*id);
        if (!user && !FindShipped(*id))
            return std::nullopt;
        ToolbarLayoutBar bar;
        bar.id = *id;
        if (user) {
            const QJsonValue name = entry.value(QStringLiteral("name"));
            if (!name.isString())
                return std::nullopt;
            bar.name = CleanName(name.toString());
            if (bar.name.isEmpty())
                return std::nullopt;
        }
        const QJsonValue buttons = entry.value(QStringLiteral("buttons"));
        if (!buttons.isArray() || buttons.toArray().size() > kMaxToolbarButtons)
            return std::nullopt;
        for (const QJsonValue& button : buttons.toArray()) {
            const std::optional<UINT> command = WholeNumber(button, 0xFFFFFFFFu);
            // Without a command check only separators pass, the same rule as in CanInsert.
            if (!command || (*command != 0 && (!m_known || !m_known(*command))))
                return std::nullopt;
            bar.buttons.push_back(*command);
        }
        if (user) {
            // User toolbars are appended in saved order, which keeps the order they were made in.
            bars.push_back(std::move(bar));
        } else {
            // Only the buttons are replaced, so a shipped toolbar keeps its place in the list and
            // its name.
            for (ToolbarLayoutBar& shipped : bars)
                if (shipped.id == bar.id)
                    shipped.buttons = std::move(bar.buttons);
        }
    }
    // Every single-place command on one toolbar at most.
    std::map<UINT, int> placed;
    // This runs on the merged list, as a clash may involve a toolbar the saved data leaves out. If
    // a user toolbar lists a single-place command that an unlisted shipped bar still carries, the
    // count reaches 2 and the layout is refused.
    for (const ToolbarLayoutBar& bar : bars)
        for (UINT command : bar.buttons)
            if (m_singlePlace.count(command) && ++placed[command] > 1)
                return std::nullopt;
    return bars;
}

CToolbarLayout::LoadResult CToolbarLayout::Load(const QByteArray& saved)
{
    // Set first, so that both early returns leave the shipped layout in force rather than the one
    // before the call.
    m_bars = m_shipped;
    if (saved.trimmed().isEmpty())
        return LoadResult::Empty;
    std::optional<std::vector<ToolbarLayoutBar>> bars = ParseSaved(saved);
    if (!bars)
        return LoadResult::Refused;
    m_bars = std::move(*bars);
    return LoadResult::Loaded;
}
