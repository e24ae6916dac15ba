// The main window's rules that need no window: the advanced rights granted for the run and the
// access check behind them, the tooltip of the machine's colour button, which key chooses which
// layer tab, the pattern-loop table handed to the active document, and the texts of the about box.
#pragma once

#include <QString>

#include <array>
#include <functional>

class CSockDoc;
struct MainLoopTable;

// The advanced rights the designer was granted with an access code, kept for the whole run.
// The code itself is never kept: only the client whose codes accepted it, so that another
// machine's client asks again.
class CAccessGrant
{
public:
    bool IsGranted(int client) const { return client >= 0 && m_client == client; }
    // The access code dialog accepted a code for the client.
    void Grant(int client) { m_client = client; }
    void Forget() { m_client = -1; }

private:
    int m_client = -1;
};

// The client index whose codes the current machine accepts; -1 without a machine or client.
int AccessClientIndex();
// The typed code against the installation's hashed codes (AccessCodes.ini of the program
// folder) for the current machine's client; false without a machine.
bool CheckCurrentAccessCode(const QString& code);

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
