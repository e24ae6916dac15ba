// The action editor without its window: the 50 actions and the 20 needle-selection rows of a
// chain, one action shown at a time with its valve and selector rows (the chain editor's
// session holds them, so both editors edit rows the same way), the usage texts of the actions,
// the whole-action commands (reset, copy, paste, action files) and the decisions of switching
// the action, OK and closing. An action switch, OK and a close that would store rows holding
// values their record cannot carry are refused with the message of what is wrong: the edits
// stay on screen for the user to mend and nothing is dropped.
#pragma once

#include "chain/ChainEditSession.h"

#include <QString>
#include <QStringList>

#include <vector>

class CActionEditSession
{
public:
    explicit CActionEditSession(int machineType = -1);

    // Takes a copy of the chain's actions and rows; action (1..50, else 1) is shown first.
    void Load(const PatternMainBlock& block, int action, bool editRight);
    void SetFeederLabelSource(CChainEditSession::FeederLabelSource source);
    void SetCaption(const QString& caption);
    bool EditRight() const { return m_rows.IsAdvanced(); }
    void SetEditRight(bool right) { m_rows.SetAdvanced(right); }

    // The chain as edited: its actions and needle-selection rows are the result.
    const PatternMainBlock& Chain() const { return m_rows.Chain(); }
    int TotalNeedles() const { return m_rows.TotalNeedles(); }
    // Anything differs from what was given (actions or needle-selection rows).
    bool IsChanged() const;
    // Grid edits not yet stored into their action.
    bool IsPending() const { return m_bPending; }

    // --- the current action and its rows
    int CurrentAction() const { return m_rows.CurrentAction(); }
    const CChainEditSession& Rows() const { return m_rows; }
    // Stores the shown rows, then shows another action; refused (the old action stays shown
    // with its edits) when the rows cannot be stored.
    bool SelectAction(int action);
    // Stores the shown rows into their action; false, told, when a row cannot be stored.
    bool StorePending();
    bool SetValveCell(int row, int column, long long value);
    bool InsertValveRow(int at);
    bool DeleteValveRows(const std::set<int>& rows);
    bool SetSelectorDataIndex(int row, long long dataIndex);
    bool ToggleSelectorMode(int row, int mode);

    // --- valve rows through the clipboard and the grid commands
    // The selected valve rows as they go on the clipboard; nothing when none is selected or a
    // row holds a value its record cannot carry. No right needed.
    std::optional<std::vector<tagValveRowData>> ValveClipRows(const std::set<int>& selected) const
    {
        return m_rows.ValveClipRows(selected);
    }
    bool IsHeelAction() const { return m_rows.IsHeelAction(CurrentAction()); }
    // Pastes valve rows before row at (the row count appends) without asking; the edit right is
    // checked first, also with nothing to paste.
    bool PasteValveRows(int at, const std::vector<tagValveRowData>& rows, std::optional<bool> sourceIsHeel);
    // Empties the valve or the selector grid (CChainEditSession::kGridValves, kGridSelectors)
    // after asking; needs the edit right. Cleared selectors keep their values when stored.
    bool ClearGrid(int grid);

    // --- texts
    // "动作 %2d" of the tree item of action k.
    QString ActionItemText(int action) const;
    // The information label: total needles, action number and valve count.
    QString InfoText() const;
    // The usage label: "所属部位:" and the parts that use the current action.
    QString UsageText() const;
    // The numbers joined by ",".
    static QString ActionList(const std::vector<int>& actions);

    // --- whole actions; checked are the checked tree items (any order, invalid ones ignored)
    // Resets the checked actions, or the current one when none is checked; asks first.
    bool RemoveActions(const std::vector<int>& checked);
    // Copies the checked actions (with the edit right) or the current one (without it) into the
    // action clipboard after asking; with the right and nothing checked the current action is
    // copied without a question. No right needed.
    bool CopyActions(const std::vector<int>& checked);
    // Overwrites actions from the current one on with the clipboard, clipped at action 50.
    bool PasteActions();
    bool HasClipActions() const { return !m_clipActions.empty(); }
    // Action files: the chosen path stands for the TSA file of the same name.
    bool ImportAction(const QString& chosen);
    bool ExportAction(const QString& chosen);
    // Rows given back by the needle-selection editor.
    void SetNeedleSelection(const BYTE (&rows)[kSelectionRows][kSelectionRowBytes]);

    // --- confirm and close
    // OK: true when the dialog may close with OK (the pending rows are stored).
    bool ConfirmOk();
    // The close box: IDOK, IDCANCEL, or 0 to stay open.
    int ConfirmClose();

private:
    bool NeedRight() const;
    int Ask(const QString& text, UINT flags) const;
    QString Text(UINT id, const char* fallback) const;

    CChainEditSession m_rows;
    PatternMainBlock m_given{};
    QStringList m_usage;
    QString m_caption;
    bool m_bPending = false;
    std::vector<tagChainAction> m_clipActions;
};
