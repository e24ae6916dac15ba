// The heel editor's tool box: one page of the nine drawing tools as image buttons, one of them
// chosen at a time. A choice is announced to the main frame with the bar's id and the tool type.
#pragma once

#include <QDockWidget>
#include <QStringList>

class QButtonGroup;
class QToolButton;

namespace kelvary {

class CToolBoxBarEx : public QDockWidget
{
    Q_OBJECT
public:
    CToolBoxBarEx(int controlId, const QString& caption, QWidget* parent = nullptr);

    // Fills the bar with one page of tools; names become the buttons' tooltips.
    void SetTools(const QStringList& names);
    // Chooses a tool as a click would (announced); an index outside the page is ignored.
    void SelectTool(int index);

    int ControlId() const { return m_nControlId; }
    int SelectedPage() const { return m_nPage; }
    int SelectedTool() const { return m_nTool; }
    QToolButton* ToolButton(int index) const;
    int ToolCount() const;

signals:
    // A tool was chosen: the bar's control id and the tool index (the tool type 0..8).
    void toolChosen(int controlId, int toolType);

private:
    void OnToolClicked(int index);

    int m_nControlId;
    int m_nPage = -1;
    int m_nTool = -1;
    QWidget* m_pPage = nullptr;
    QButtonGroup* m_pGroup = nullptr;
};

} // namespace kelvary
