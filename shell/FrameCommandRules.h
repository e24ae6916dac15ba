// The main window's rules that need no window: the access code kept for the run, the tooltip
// of the machine's colour button, which key chooses which layer tab, the pattern-loop table
// handed to the active document, and the texts of the about box.
#pragma once

#include <QString>

#include <array>
#include <functional>

class CSockDoc;
struct MainLoopTable;

// The access code the designer typed, kept for the whole run. Only a code that passed the
// access check is kept: a mistyped one is forgotten at once, so that the next command asks
// again instead of failing with it until the program ends.
class CAccessCodeCache
{
public:
    using Check = std::function<bool(const QString& code)>;

    bool HasCode() const { return !m_code.isEmpty(); }
    const QString& Code() const { return m_code; }
    // Checks the typed code: kept and true when it passes, otherwise forgotten and false.
    bool Offer(const QString& code, const Check& check);
    // The kept code failed a later check (another machine's client): it is given up.
    void Forget() { m_code.clear(); }

private:
    QString m_code;
};

// The tooltip of control 6: the text of string 37, with "1C" read as "7F" on machine types 8
// and 38.
QString ColourButtonToolTip(const QString& text37, int machineType);

// What a key does to the layer tabs of the active document window (shown: the tabs shown,
// current: the active one): F3 the next shown tab; a digit 1..9 on the main keys or the keypad,
// without Ctrl and only while a pattern view (or its tab bar) has the keyboard focus, the n-th
// shown tab. -1: the key chooses no tab.
int LayerTabForKey(int qtKey, bool ctrl, bool patternViewFocused, const std::array<bool, 13>& shown, int current);

// Whether a command of the file menu and the backup folder is enabled for the active document
// (NULL without one): Save while the document is modified, Save As and Save to USB with a
// document, the chain template import with a pattern that has a chain block, the two backup
// folder commands always. False for any other id.
bool IsFileCommandEnabled(unsigned id, const CSockDoc* doc);

// The pattern-loop dialog hands its table to the active document: stored and the document
// marked modified; 0, or -1 without a document or a table.
int SaveMainLoopData(CSockDoc* doc, const MainLoopTable* table);

// The about box: "%s v%4d" of the machine's name and the build number, followed by "d"; the
// build date, a tab and string 770 ("Update" without it).
inline constexpr int kBuildNumber = 1428;
inline constexpr char kBuildDate[] = "2016/11/11:1000";
QString AboutVersionText(const QString& machineName);
QString AboutDateText();
