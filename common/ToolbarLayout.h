// The buttons of a main window's toolbars as the designer arranged them: the shipped toolbars with
// their buttons (changed or as shipped), up to ten toolbars of the designer's own (ids
// 59432..59441), the changes the customisation makes (insert, remove, move, create, rename,
// delete, reset), and the saved form kept in the settings for the next run. A saved layout that
// is broken or stale (bad data, a command the program does not know, an id out of range) is not
// used: the shipped layout stands.
#pragma once

#include "platform/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <vector>

// The ids of the designer's own toolbars.
inline constexpr UINT kFirstUserToolbarId = 59432;
inline constexpr UINT kLastUserToolbarId = 59441;
inline constexpr int kMaxUserToolbars = int(kLastUserToolbarId - kFirstUserToolbarId + 1);
// The most buttons (separators counted) one toolbar holds.
inline constexpr int kMaxToolbarButtons = 200;
// The longest name of a toolbar of the designer's own.
inline constexpr int kMaxToolbarNameLength = 64;
// The largest saved layout that is read.
inline constexpr int kMaxSavedToolbarLayoutBytes = 64 * 1024;

// A toolbar and its buttons in order; 0 is a separator.
struct ToolbarLayoutBar
{
    UINT id = 0;
    QString name; // the designer's toolbars only; shipped toolbars take their titles elsewhere
    std::vector<UINT> buttons;
    bool operator==(const ToolbarLayoutBar&) const = default;
};

class CToolbarLayout
{
public:
    // Tells whether a command may stand on a toolbar.
    using CommandCheck = std::function<bool(UINT id)>;

    // shipped: the program's toolbars with their buttons, in the order the program shows them.
    // known: the commands a toolbar may carry. singlePlace: commands shown by one widget of their
    // own, which stand on one toolbar at most.
    CToolbarLayout(std::vector<ToolbarLayoutBar> shipped, CommandCheck known, std::set<UINT> singlePlace = {});

    static bool IsUserToolbarId(UINT id) { return id >= kFirstUserToolbarId && id <= kLastUserToolbarId; }

    // The shipped toolbars first, in their order, then the designer's in the order they were made.
    const std::vector<ToolbarLayoutBar>& Bars() const { return m_bars; }
    const ToolbarLayoutBar* Find(UINT barId) const;
    bool IsShipped(UINT barId) const { return FindShipped(barId) != nullptr; }
    // The buttons of a shipped toolbar as shipped; NULL for another id.
    const std::vector<UINT>* ShippedButtons(UINT barId) const;
    // A shipped toolbar whose buttons differ from the shipped ones.
    bool IsChanged(UINT barId) const;
    int UserToolbarCount() const;

    // command may go onto the toolbar: the command is known (or 0, a separator), the toolbar has
    // room, and a single-place command is on no toolbar yet.
    bool CanInsert(UINT barId, UINT command) const;
    // Puts command before the button at pos (pos = the count or -1: at the end); false when the
    // toolbar, the position or the command is refused.
    bool InsertButton(UINT barId, int pos, UINT command);
    bool RemoveButton(UINT barId, int pos);
    // Takes the button at fromPos of one toolbar and puts it before the button at toPos of another
    // (or of the same one; toPos counts the buttons as they stand before the move; -1: at the
    // end). False when nothing moved.
    bool MoveButton(UINT fromBar, int fromPos, UINT toBar, int toPos);

    // A new empty toolbar of the designer's own under the name (trimmed, at most
    // kMaxToolbarNameLength characters): the lowest free id; none when the name is empty or ten
    // exist already.
    std::optional<UINT> CreateUserToolbar(const QString& name);
    bool RenameUserToolbar(UINT barId, const QString& name);
    bool DeleteUserToolbar(UINT barId);
    // A shipped toolbar gets its shipped buttons back; false for another id.
    bool ResetToolbar(UINT barId);
    // Every shipped toolbar as shipped, no toolbar of the designer's own.
    void ResetAll();

    // The saved form: the changed shipped toolbars and every toolbar of the designer's own.
    QByteArray Serialise() const;
    enum class LoadResult
    {
        Loaded,  // the saved layout is in force
        Empty,   // nothing was saved: the shipped layout
        Refused, // broken or stale: the shipped layout
    };
    // Takes a saved layout; anything but a sound one leaves the shipped layout in force.
    LoadResult Load(const QByteArray& saved);

private:
    ToolbarLayoutBar* FindBar(UINT barId);
    const ToolbarLayoutBar* FindShipped(UINT barId) const;
    bool IsPlaced(UINT command) const;
    static QString CleanName(const QString& name);
    // The bars of a saved layout when every part of it is sound.
    std::optional<std::vector<ToolbarLayoutBar>> ParseSaved(const QByteArray& saved) const;

    std::vector<ToolbarLayoutBar> m_shipped;
    CommandCheck m_known;
    std::set<UINT> m_singlePlace;
    std::vector<ToolbarLayoutBar> m_bars;
};
