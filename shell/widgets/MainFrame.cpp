#include "shell/widgets/MainFrame.h"

#include "shell/AppContext.h"

#include <QMdiArea>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {}

CMainFrame::~CMainFrame()
{
    if (GetMainWindow() == this)
        SetMainWindow(nullptr);
}

bool CMainFrame::LoadFrame()
{
    m_mdiArea = new QMdiArea(this);
    setCentralWidget(m_mdiArea);
    UpdateTitle();
    return true;
}

void CMainFrame::UpdateTitle()
{
    setWindowTitle(MachineDisplayName() + QStringLiteral(" - Hosmera"));
}

void CMainFrame::OnLanguageChanged() { UpdateTitle(); }

void CMainFrame::OnDocumentsChanged() {}
