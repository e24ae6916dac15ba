// The tool box: the contents of the docking pane from which the designer picks the drawing tool.
// One page of picture buttons, one per tool (button i chooses tool id i), showing pictures only;
// the tooltips give the tools' names. A click reports the tool id; the main frame makes that tool
// current and rebuilds the tool options.
#pragma once

#include "shell/ToolBoxContent.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <vector>

class QButtonGroup;
class CNewToolBoxPage;

// One button: its three pictures (normal, selected, with the pointer over it), its label as
// tooltip.
class CBCGPToolBoxButtonEx : public QAbstractButton
{
    Q_OBJECT
public:
    CBCGPToolBoxButtonEx(int imageIndex, CNewToolBoxPage* page);

    int GetImageIndex() const { return m_nImageIndex; }
    // The tooltip id of the button: its image index + 1.
    int GetTooltipId() const { return m_nImageIndex + 1; }
    void SetLabel(const QString& label);
    const QString& GetLabel() const { return m_strLabel; }
    // The picture the button shows now.
    ToolBoxImage CurrentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_nImageIndex;
    QString m_strLabel;
    std::array<QPixmap, 3> m_images;
    bool m_bHighlighted = false;
};

// The drawing-tools page: the buttons in rows as wide as the pane allows, one of them selected.
class CNewToolBoxPage : public QWidget
{
    Q_OBJECT
public:
    explicit CNewToolBoxPage(QWidget* parent = nullptr);

    int GetButtonCount() const { return int(m_buttons.size()); }
    CBCGPToolBoxButtonEx* GetButton(int index) const;
    // The selected button, -1 when none.
    int GetSelected() const;
    // Selects the button (no click is reported); false for an index without a button.
    bool SetSelected(int index);
    // The title (the page's window text) and the labels: button i takes line i, buttons beyond
    // the lines keep theirs.
    void SetLabels(const QString& title, const QString& labels);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void ButtonClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int Columns(int width) const;
    void Arrange();

    std::vector<CBCGPToolBoxButtonEx*> m_buttons;
    QButtonGroup* m_pGroup;
};

class CToolBoxBarEx : public QWidget
{
    Q_OBJECT
public:
    // The page with the title string 113 and the labels of string 114; button 0 selected.
    explicit CToolBoxBarEx(QWidget* parent = nullptr);

    int GetPageCount() const { return 1; }
    CNewToolBoxPage* GetPage(int page) const { return page == 0 ? m_pPage : nullptr; }
    // The page and the button of the last click (-1 before the first).
    int GetLastClickedPage() const { return m_nLastPage; }
    int GetLastClickedButton() const { return m_nLastButton; }

    // Selects the button of a tool id on the drawing-tools page without reporting a click;
    // false for an id without a button.
    bool SetSelected(int toolId);
    int GetSelected() const { return m_pPage->GetSelected(); }

    // Sets a page's title and labels by the label rule (see CNewToolBoxPage::SetLabels).
    void SetToolBoxPageLabels(const QString& title, const QString& labels, int page = 0);
    // After a language switch: the page's title and labels from strings 113 and 114 again.
    void UpdateTexts();

signals:
    // A button of the drawing-tools page was clicked: the tool id.
    void ToolClicked(int toolId);

private:
    void OnButtonClicked(int index);

    CNewToolBoxPage* m_pPage;
    int m_nLastPage = -1;
    int m_nLastButton = -1;
};
