// The machine parameter file editor without its windows: the block being edited, the fields of
// its machine, rubber and valve pages with what each accepts, modified tracking against what was
// last loaded or saved, and the load, save and close rules. Files go through CMacDoc, and so
// through the safe write: a failed save keeps the file that was there.
#pragma once

#include "machines/Client.h"
#include "patterndata/FileImage.h"
#include "patterndata/MachineParams.h"

#include <QString>
#include <QStringList>

#include <vector>

// How a machine-page field is edited.
enum class MacFieldKind {
    MachineKind, // combo of the machine kinds 0..3
    OnOff,       // combo off 0 / on 1
    Direction,   // combo forward 0 / reverse 1
    Number,      // edit, any 16-bit number
};

struct MacField
{
    int word;           // word index in the machine-type section
    int number;         // field number shown on the page (1..20), 0 for the unnumbered ones
    MacFieldKind kind;
    int acceptMin;      // what the page takes; anything else is refused
    int acceptMax;
};

// One row of the actuator or plating grid: its label and the word it edits (angle, 0..359).
struct MacGridRow
{
    QString label;
    int word;
};

// "1C".."5C", "1F" for 0..5; 6: "7F" on types 8 and 38, "T1" on the selectable-terry types;
// type 48: 5 "6C", 6 "1F", 7 "T1". Empty otherwise.
QString GetFeederLabel(int index, int machineType);

// Keeps ".mac" in any case; any other extension is replaced, a missing one added: "x" -> "x.MAC".
QString WithMacExtension(const QString& path);

// The four grids of the valve page: 0 plating (5 x 3 from word 0), 1 terry knives (3 x 1 from
// word 15), 2 pick-up (10 x 4 from word 19), 3 reset (10 x 4 from word 59); word 18 is in none.
struct MacValveGrid
{
    int firstWord;
    int rows;
    int columns;
    bool emptyFallback; // an unnamed valve reads "(空)" instead of "无效"
};
MacValveGrid GetMacValveGrid(int grid);

// A valve cell's text: the numbered name of valve v ("v:name", from 1) when there is one;
// otherwise "v:无效" in the plating and terry grids and "v:(空)" in the pick-up and reset grids.
QString MacValveCellText(int valve, const QStringList& numberedNames, bool emptyFallback);

enum class MacNeedleCheck {
    Unchanged,         // the count the block holds (even one outside 30..512): nothing to ask
    NeedsConfirmation, // ask string 648, then ChangeNeedleCount on Yes
    OutOfRange,        // another count outside 30..512: refused, nothing asked
};

struct MacFileResult
{
    bool ok = false;
    bool needsPath = false; // save without a path: ask for one and save again
    UINT messageId = 0;     // the string of the message to show (0: none)
    QString message;        // the text to show (the report, or the message with its details)
};

enum class MacCloseAnswer { Yes, No, Cancel };

struct MacCloseOutcome
{
    bool close = false;
    MacFileResult save; // the save run for Yes
};

class CMacEditSession
{
public:
    // editionClient: the client whose MAC files this edition reads and writes. clientIndex: the
    // current machine's client profile (-1: none); machineType: the current machine's type.
    CMacEditSession(const CClient& editionClient, int clientIndex, int machineType,
                    fileimage::KeyGenerator keys = {});

    const MachineParamBlock& Block() const { return m_block; }
    QString Path() const { return m_path; }
    bool HasFile() const { return !m_path.isEmpty(); }
    // "[path] - 机器文件", or "[无文件打开] - 机器文件".
    QString Title() const;
    // The machine, rubber, valve or chain section differs from what was last loaded or saved.
    bool IsModified() const;

    // Machine page.
    std::vector<MacField> MachineFields() const;
    std::vector<MacGridRow> ActuatorRows() const;
    static std::vector<MacGridRow> PlatingRows();
    // The actuator row that edits the same word as the field of word, -1 when none: on type 48
    // the T1 row and the plating lead both hold word 32. The page keeps the two showing one
    // value, so that what the designer typed last in either is what is saved.
    int ActuatorRowSharingField(int word) const;
    // Sets a field's or grid row's word; false (nothing changed) for a word that is not a field
    // or row of the page, or a value the field does not take. The total needle count (word 1)
    // goes through CheckNeedleCount and ChangeNeedleCount instead.
    bool SetMachineWord(int word, int value);
    int TotalNeedles() const { return m_block.m_MachineType[kMtwTotalNeedles]; }
    MacNeedleCheck CheckNeedleCount(int newCount) const;
    // After the user confirmed: the chain section is moved to the new count (on a copy, kept
    // only when the move succeeds) and the count stored. False, nothing changed, for a count out
    // of range or a failed move. A stored count that is itself out of range gives no chain section
    // to move: the count is then stored alone.
    bool ChangeNeedleCount(int newCount);

    // Rubber page: values 0..11 (12..19 are not shown); any 32-bit value is taken, values above
    // 719 are drawn as faults and stop a save.
    bool SetRubber(int index, DWORD value);
    static bool RubberValueInRange(DWORD value) { return value <= 719; }
    // Valve page: every word but 18; a number above 127 is stored as 127.
    static bool IsEditableValveWord(int word);
    bool SetValve(int word, int value);

    // Chain page: the section it edits (needle count: TotalNeedles()).
    const MacChainSection& ChainSection() const { return m_block.m_Chain; }
    bool SetChainSection(const MacChainSection& section);

    // Reads the file (its extension made MAC). On failure nothing of the session changes and
    // message/messageId say why.
    MacFileResult Load(const QString& path);
    // Saves to path (its extension made MAC); an empty path gives needsPath. Refused with the
    // report when the block does not pass its checks; a failed write gives message 187 with the
    // path, and the file that was there stays. Only a successful save changes Path() and clears
    // IsModified(). A write whose only failure was the flush of the folder is a save (message
    // 48350 instead of 188): the file is in place and complete, but closing still asks. The dialog hands its current page's edits over first and does not save when
    // the page refuses them, so that what is on screen is what gets written.
    MacFileResult Save(const QString& path);
    // Whether closing must ask string 734 first.
    bool CloseNeedsQuestion() const { return IsModified() || m_bUnflushed; }
    // The answer to 734: Yes saves to Path() (needsPath when there is none; save again with
    // the picked path through Save and close after it succeeded) and closes only when it was
    // saved; No closes; Cancel stays.
    MacCloseOutcome AnswerClose(MacCloseAnswer answer);

    // The string of the message for a load failure's result code; 686 for a code not listed.
    static UINT LoadErrorMessageId(DWORD code);
    // Bounds on the counts a file holds: every action's valve row count within its 32 rows and
    // every selector's needle-selection row within the 20 rows.
    static bool ChainCountsInBounds(const MacChainSection& section);

private:
    void ApplyFixUps(MachineParamBlock& block, bool fileOpen) const;

    CClient m_client;
    int m_clientIndex;
    int m_machineType;
    fileimage::KeyGenerator m_keys;
    MachineParamBlock m_block;
    MachineParamBlock m_saved;
    QString m_path;
    bool m_bUnflushed = false; // the last save's file is in place, its folder not flushed
};
