// The pattern editor's main window: the menu bar, the toolbars, the status bar, the docking
// panes and the MDI area that holds the open pattern's window.
#pragma once

#include <QMainWindow>
#include <QString>

class QMdiArea;

class CMainFrame : public QMainWindow
{
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Creates the bars and panes; false when one of them could not be created.
    bool LoadFrame();

    // Title: the machine's display name, " - " and the product title.
    void UpdateTitle();
    // The interface language changed: every text of the frame is reloaded.
    void OnLanguageChanged();
    // The open documents changed (a document was opened or closed): the menus and the MDI
    // area follow.
    void OnDocumentsChanged();

    QMdiArea* MdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea = nullptr;
};
