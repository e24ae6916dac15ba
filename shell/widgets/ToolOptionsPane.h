// The tool-options pane: the options toolbar of the drawing tool chosen last, with its buttons
// and, for some tools, combo boxes and edit boxes filled from the drawing settings. The pane is
// made anew whenever the tool kind changes; the main frame puts the new pane in the old one's
// place. The buttons are the main window's actions (their commands and states live there); the
// combo boxes and edit boxes hand their values to the main window's commands.
#pragma once

#include "document/ToolOptionCommands.h"
#include "shell/ToolOptionsContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class CBCGPToolbarComboBoxButtonEx;
class QAction;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QToolButton;

// What a pane asks of the main window.
struct OptionsPaneServices
{
    // The action of a command id (NULL: the button is left out).
    std::function<QAction*(UINT id)> action;
    // A combo box or an edit box chose a value.
    std::function<void(UINT id, const ToolOptionValue& value)> run;
    // The vertical dots per inch of the pattern view of kind 0 (0: none), for font sizes.
    std::function<int()> fontDpiY;
};

// The options toolbar: its buttons and controls in rows as wide as the pane, a row starting
// again at the left edge where the next one would cross the right edge.
class CPropertiesToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit CPropertiesToolBar(UINT toolbarId, QWidget* parent = nullptr);

    UINT ToolbarId() const { return m_nToolbarId; }
    // Appends a button or control, or a separator.
    void AddItem(QWidget* widget);
    void AddSeparator();
    // The items in order, separators included (a separator shows only where the row rule lets it).
    const std::vector<QWidget*>& Items() const { return m_items; }
    bool IsSeparator(std::size_t i) const { return m_separator[i]; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int RowHeight() const;
    std::vector<OptionFlowItem> FlowItems() const;
    void Arrange();

    UINT m_nToolbarId;
    std::vector<QWidget*> m_items;
    std::vector<bool> m_separator;
};

class CPropertiesViewBar : public QWidget
{
    Q_OBJECT
public:
    // The pane of a toolbar (toolbar id 0: an empty pane), its controls filled from the
    // current settings and, for the rotation combo, the current tool.
    CPropertiesViewBar(const ToolOptionsBar& bar, OptionsPaneServices services, const CMoveTool* tool = nullptr,
                       QWidget* parent = nullptr);

    UINT ToolbarId() const { return m_bar.toolbarId; }
    const ToolOptionsBar& Bar() const { return m_bar; }
    CPropertiesToolBar* ToolBar() const { return m_pToolBar; }

    // The controls by command id (NULL when the pane has none).
    QToolButton* Button(UINT id) const;
    QComboBox* Combo(UINT id) const;
    // The toolbar button that holds the combo of id, with its caption below.
    CBCGPToolbarComboBoxButtonEx* ComboButton(UINT id) const;
    QLineEdit* Edit(UINT id) const;

    // The rotation combo follows the tool's angle.
    void UpdateStates(const std::function<CommandState(UINT id)>& state);
    // The count box shows the count again (after a refused value).
    void ShowCount(int count);
    // The font-size combo is made again for the face, keeping its size where the face offers it.
    void RebuildFontSizes(const QString& face);

    // The height the pane needs for its toolbar at a width.
    bool hasHeightForWidth() const override { return m_pToolBar != nullptr; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void Build(const CMoveTool* tool);
    QWidget* MakeControl(UINT id, OptionControl control, const CMoveTool* tool);
    QWidget* MakeCombo(UINT id, OptionControl control, const CMoveTool* tool);
    void NameComboButton(CBCGPToolbarComboBoxButtonEx* button, UINT id) const;
    // The control shows its action's state and tooltip.
    void Follow(QWidget* control, UINT id);
    void FillFontSizes(const QString& face, int twips);

    ToolOptionsBar m_bar;
    OptionsPaneServices m_services;
    CPropertiesToolBar* m_pToolBar = nullptr;
    std::map<UINT, QPointer<QWidget>> m_controls;
};
