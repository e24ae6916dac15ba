// Toolbar customisation of a main window, shared by both programs: the toolbars follow a
// CToolbarLayout (the shipped toolbars and the designer's own, ids 59432..59441); a toolbar button
// dragged with Alt held (or with no key while the customisation dialog is open) moves along the
// toolbars and leaves its toolbar when dropped elsewhere; a command dragged out of the dialog's
// command list onto a toolbar is added there. Each change is kept at once through the save
// function. The window fills its toolbars itself: one action per button, in the layout's order.
#pragma once

#include "common/ToolbarButtonPress.h"
#include "common/ToolbarLayout.h"

#include <QDialog>
#include <QListWidget>
#include <QObject>

#include <functional>
#include <QPointer>
#include <QPoint>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QKeyEvent;
class QLabel;
class QMainWindow;
class QMenu;
class QPushButton;
class QToolBar;

// The commands of one menu, as the customisation dialog lists them.
struct ToolbarCommandCategory
{
    QString name;
    std::vector<UINT> commands;
    // The name in the present language, where it can follow a language switch; name otherwise.
    std::function<QString()> nameOf = {};
};

// The string-table ids of the customisation's texts (the same ids in both programs' tables).
enum : UINT
{
    IDS_CUSTOMIZE_TITLE = 49400,
    IDS_CUSTOMIZE_COMMANDS_TAB = 49401,
    IDS_CUSTOMIZE_TOOLBARS_TAB = 49402,
    IDS_CUSTOMIZE_CATEGORIES = 49403,
    IDS_CUSTOMIZE_COMMANDS = 49404,
    IDS_CUSTOMIZE_HINT = 49405,
    IDS_CUSTOMIZE_NEW = 49406,
    IDS_CUSTOMIZE_RENAME = 49407,
    IDS_CUSTOMIZE_DELETE = 49408,
    IDS_CUSTOMIZE_RESET = 49409,
    IDS_CUSTOMIZE_RESET_ALL = 49410,
    IDS_CUSTOMIZE_CLOSE = 49411,
    IDS_CUSTOMIZE_NAME_TITLE = 49412,
    IDS_CUSTOMIZE_NAME_LABEL = 49413,
    IDS_CUSTOMIZE_DEFAULT_NAME = 49414,
    IDS_CUSTOMIZE_TOO_MANY = 49415,
    IDS_CUSTOMIZE_ASK_DELETE = 49416,
    IDS_CUSTOMIZE_ASK_RESET = 49417,
    IDS_CUSTOMIZE_SEPARATOR = 49418,
    IDS_CUSTOMIZE_ASK_RESET_ALL = 49419,
    IDS_CUSTOMIZE_TOOLBARS = 49420,
    IDS_CUSTOMIZE_ALL_COMMANDS = 49421,
};

// The MIME type of a command dragged out of the dialog, and of a toolbar button being moved.
inline constexpr char kCommandMimeType[] = "application/x-veltaworks-command";
inline constexpr char kToolbarButtonMimeType[] = "application/x-veltaworks-toolbar-button";

class CToolbarCustomizeDlg;

class CToolbarCustomizer : public QObject
{
    Q_OBJECT
public:
    // Fills a toolbar with one action per button of the list, in order (0: a separator).
    using FillFunction = std::function<void(QToolBar* bar, UINT barId, const std::vector<UINT>& buttons)>;
    using SaveFunction = std::function<void(const QByteArray& saved)>;

    CToolbarCustomizer(QMainWindow* window, CToolbarLayout layout, FillFunction fill, SaveFunction save);
    ~CToolbarCustomizer() override;

    // A shipped toolbar of the window, with its layout id and title source.
    void AddShippedToolbar(UINT barId, QToolBar* bar, std::function<QString()> title);
    // Takes the saved layout (anything unsound leaves the shipped one), makes the designer's own
    // toolbars and fills every toolbar.
    CToolbarLayout::LoadResult Load(const QByteArray& saved);

    // The menus the dialog lists, and the action of a command (its text and picture).
    void SetCatalogue(std::vector<ToolbarCommandCategory> categories, std::function<QAction*(UINT)> action);

    const CToolbarLayout& Layout() const { return m_layout; }
    QToolBar* Toolbar(UINT barId) const;
    // The layout id of a toolbar of the window; 0 for another.
    UINT BarId(const QToolBar* bar) const;
    QString Title(UINT barId) const;

    // The changes of the customisation, each kept at once; false when the layout refused it.
    bool InsertButton(UINT barId, int pos, UINT command);
    bool RemoveButton(UINT barId, int pos);
    bool MoveButton(UINT fromBar, int fromPos, UINT toBar, int toPos);
    std::optional<UINT> CreateToolbar(const QString& name);
    bool RenameToolbar(UINT barId, const QString& name);
    bool DeleteToolbar(UINT barId);
    bool ResetToolbar(UINT barId);
    void ResetAll();

    // Where a drop at pos (toolbar coordinates) puts a button: before the button there, or at
    // the end.
    static int DropIndex(const QToolBar* bar, QPoint pos);

    // The toggles of every toolbar (the toolbar list of the View menu).
    void FillToolbarList(QMenu* menu) const;

    // Opens the customisation dialog (one at a time; it stays beside the window and leaves the
    // toolbars usable, so buttons can be dragged onto them).
    CToolbarCustomizeDlg* ShowDialog();
    CToolbarCustomizeDlg* Dialog() const { return m_dialog; }
    bool IsCustomizing() const { return m_dialog != nullptr; }
    // The titles follow a language switch.
    void Retranslate();

signals:
    // The toolbars changed (made, removed, filled again).
    void LayoutChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The button a press has taken.
    struct Press
    {
        QPointer<QToolBar> bar;
        int index = -1;
        QPointer<QWidget> widget;
    };
    QToolBar* WatchedBar(QObject* object) const;
    bool OnMousePress(QObject* watched, QMouseEvent* event);
    bool OnMouseMove(QMouseEvent* event);
    bool OnMouseRelease(QMouseEvent* event);
    bool OnEscape(QKeyEvent* event);
    bool OnDrag(QToolBar* bar, QEvent* event);
    void StartButtonDrag();
    // A press released before its drag could start, away from where it was pressed: the button
    // goes where a drag dropped at that point of the screen would put it.
    void DropPressedButton(const Press& press, QPoint at);
    // Where a drop at pos (toolbar coordinates) puts a button among the layout's buttons.
    int LayoutDropIndex(const QToolBar* bar, QPoint pos) const;
    void Watch(QToolBar* bar);
    // The toolbars follow the layout: the designer's toolbars made or removed, changed toolbars
    // filled again; then the layout is saved.
    void Apply();
    // Runs a change after the event being handled (it may rebuild the widget that has it).
    void Later(std::function<void()> change);

    QMainWindow* m_window;
    CToolbarLayout m_layout;
    FillFunction m_fill;
    SaveFunction m_save;
    std::vector<ToolbarCommandCategory> m_categories;
    std::function<QAction*(UINT)> m_action;
    std::map<UINT, QPointer<QToolBar>> m_bars;
    std::map<UINT, std::function<QString()>> m_titles;
    // The buttons each toolbar was last filled with.
    std::map<UINT, std::vector<UINT>> m_filled;
    QPointer<CToolbarCustomizeDlg> m_dialog;
    Press m_press;
    CToolbarButtonPress m_course;
    bool m_dragging = false;

    friend class CToolbarCustomizeDlg;
};

// The list of a menu's commands: dragging an entry carries its command id.
class CCommandDragList : public QListWidget
{
    Q_OBJECT
public:
    explicit CCommandDragList(QWidget* parent = nullptr);

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

// The customisation dialog: the commands by their menu, to be dragged onto the toolbars, and the
// list of toolbars with new, rename, delete, reset and reset all.
class CToolbarCustomizeDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CToolbarCustomizeDlg(CToolbarCustomizer& customizer, QWidget* parent);

    QListWidget* Categories() const { return m_categories; }
    CCommandDragList* Commands() const { return m_commands; }
    QListWidget* Toolbars() const { return m_toolbars; }
    // Shows the commands of category index.
    void ShowCategory(int index);
    // The toolbar list follows the layout; the toolbar barId is selected when given.
    void RefreshToolbars(UINT select = 0);
    UINT SelectedToolbar() const;

    // The toolbar buttons' actions (tests drive them).
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnReset();
    void OnResetAll();

private:
    void UpdateButtons();
    void Retranslate();

    CToolbarCustomizer& m_customizer;
    QListWidget* m_categories = nullptr;
    CCommandDragList* m_commands = nullptr;
    QLabel* m_description = nullptr;
    QListWidget* m_toolbars = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_rename = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_resetAll = nullptr;
};
