// The pattern-loop dialog: the non-modal window in which the designer edits the loop table of
// the active pattern. The main window owns one for the whole run and hands it the tables of the
// documents (LoadTable); the edits themselves are those of CMainLoopEditor.
#pragma once

#include "chain/MainLoopEditor.h"
#include "common/widgets/DialogEx.h"

#include <functional>

class CGridCtrlExt;
class QLabel;
class QPushButton;

class CSetMainLoop : public CDialogEx
{
    Q_OBJECT
public:
    explicit CSetMainLoop(QWidget* parent = nullptr);
    ~CSetMainLoop() override;

    // OK hands a checked table to the owner: 0 when it was stored (the dialog hides), else the
    // dialog stays open.
    using SaveHandler = std::function<int(const MainLoopTable& table)>;
    void SetSaveHandler(SaveHandler handler) { m_save = std::move(handler); }
    // A cell edit reached the table: the pattern's marks follow.
    void SetEditedHandler(std::function<void()> handler) { m_edited = std::move(handler); }

    // Loads a pattern's table (entries may be null: an empty table) and shows it.
    bool LoadTable(const MainLoopEntry* entries, int entryCount, int height);
    // Forgets the loaded table (no pattern).
    void ClearTable();
    const MainLoopTable& Table() const { return m_editor.Table(); }
    const CMainLoopEditor& Editor() const { return m_editor; }

    // A pattern row (1-based) picked in a view: 0 taken, -1 refused (with a message).
    int AddMainLoopSetting(int patternRow);

    void UpdateTexts();
    void UpdateColumnNames();
    CGridCtrlExt* Grid() const { return m_pGrid; }

    // The row commands, as the buttons and the context menu run them.
    void OnInsert();
    void OnDelete();
    void OnCopy();
    void OnPaste();
    void OnSelectAll();
    void OnClear();
    void OnOK();

signals:
    // The dialog was hidden (OK, Cancel or its close box).
    void dialogHidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid();
    void UpdateCommandStates();
    int SelectedRow() const;
    void ShowContextMenu(const QPoint& pos);
    void OnCellEdited(int row, int column);

    CMainLoopEditor m_editor;
    CGridCtrlExt* m_pGrid = nullptr;
    QLabel* m_pHeight = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pCommands[6] = {};
    SaveHandler m_save;
    std::function<void()> m_edited;
    bool m_bFilling = false;
};
