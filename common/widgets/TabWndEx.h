// Tab windows whose notifications go to an owner the program chooses instead of the parent:
// CTabWndEx tells its owner (and the top-level window, when that is another object) which tab
// became active and asks it before a tab is renamed in place. CCmdTabWnd is the tab row of the
// four command sets of a chain part; it turns a typed name into the label of the CY row the
// command set uses.
#pragma once

#include "platform/WinTypes.h"

#include <QPointer>
#include <QTabWidget>

class CTabWndEx;
class QLineEdit;

// Implemented by the owner of a tab window (an object that is also a QObject).
class CTabWndOwner
{
public:
    virtual ~CTabWndOwner() = default;
    // Tab newTab of tabWnd became the active one.
    virtual void OnChangeActiveTab(CTabWndEx* tabWnd, int newTab) { (void)tabWnd; (void)newTab; }
    // The user renamed tab of tabWnd to text; a non-zero answer keeps the old label.
    virtual int OnRenameTab(CTabWndEx* tabWnd, int tab, const QString& text)
    {
        (void)tabWnd; (void)tab; (void)text;
        return 0;
    }
};

class CTabWndEx : public QTabWidget
{
    Q_OBJECT
public:
    explicit CTabWndEx(QWidget* parent = nullptr);
    ~CTabWndEx() override;

    // The object that receives the notifications; it implements CTabWndOwner. Null: none.
    void SetOwner(QObject* owner) { m_pOwner = owner; }
    QObject* GetOwner() const { return m_pOwner; }

    // Whether a double click on a tab opens the in-place editor of its label.
    void EnableInPlaceEdit(bool enable) { m_bInPlaceEdit = enable; }
    bool IsInPlaceEditEnabled() const { return m_bInPlaceEdit; }

    // Opens the in-place editor over tab; false for a tab that does not exist.
    bool StartRenameTab(int tab);
    // Ends the in-place rename (Enter, or the editor losing the focus): the typed text goes
    // through OnRenameTab and the owner; TRUE when the label was changed.
    BOOL EndRenameTab();
    // Closes the in-place editor without renaming (Escape).
    void CancelRenameTab();
    QLineEdit* GetInPlaceEdit() const { return m_pInPlaceEdit; }
    int GetRenamedTab() const { return m_nRenamedTab; }

protected:
    // Rewrites the typed text of tab before it is offered to the owner; FALSE refuses it.
    virtual BOOL OnRenameTab(int tab, QString& text);
    // Tells the owner, then the top-level window when that is not the owner, of the new tab.
    virtual void AnnounceActiveTab(int newTab);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CTabWndOwner* Owner() const;
    QLineEdit* TakeInPlaceEdit();

    QPointer<QObject> m_pOwner;
    bool m_bInPlaceEdit = false;
    QLineEdit* m_pInPlaceEdit = nullptr;
    int m_nRenamedTab = -1;
};

// Default label string id 494 "未用", CY label string id 502 "CY", CY count 8 are what the chain
// editor sets.
class CCmdTabWnd : public CTabWndEx
{
    Q_OBJECT
public:
    explicit CCmdTabWnd(QWidget* parent = nullptr);

    void SetDefaultLabelId(int id) { m_nDefaultLabelId = id; }
    int GetDefaultLabelId() const { return m_nDefaultLabelId; }
    // The string id of the CY label; "CY" is used when the string table has no such text.
    void SetCYLabelId(int id) { m_nCYLabelId = id; }
    int GetCYLabelId() const { return m_nCYLabelId; }
    // The highest CY number a label may name.
    void SetCYCount(unsigned count) { m_nCYCount = count; }
    unsigned GetCYCount() const { return m_nCYCount; }

protected:
    // The typed text becomes "<n>:<CY>-<k>" or "<n>:NC"; always TRUE.
    BOOL OnRenameTab(int tab, QString& text) override;

private:
    int m_nDefaultLabelId = -1;
    int m_nCYLabelId = -1;
    unsigned m_nCYCount = 0;
};
