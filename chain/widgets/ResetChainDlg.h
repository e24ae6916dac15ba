// The reset chain page of the machine parameter file editor: the chain editor on the small chain
// a MAC file carries (one fast-reset part, eight actions and the 20 needle-selection rows), with
// what does not apply to it hidden.
#pragma once

#include "chain/widgets/ChainEditorDlg.h"
#include "patterndata/MachineParams.h"

#include <functional>

class QKeyEvent;

class CResetChainDlg : public CControlData
{
    Q_OBJECT
public:
    explicit CResetChainDlg(ChainEditorSetup setup, QWidget* parent = nullptr);

    // Shows a section drawn for a total needle count; the page's edits start over from it.
    void SetSection(const MacChainSection& section, int totalNeedles);
    // The section with every edit the page has accepted.
    MacChainSection Section() const;
    int TotalNeedles() const { return m_nTotalNeedles; }
    // Stores the edits on screen into the section; false, with the reason shown, when they
    // cannot be stored (the host then stays on the page).
    bool CommitCurrentEdits();
    // Ctrl+O, Ctrl+S and Ctrl+Shift+S pressed on the page go to the host; true: consumed.
    void SetHostKeys(std::function<bool(QKeyEvent*)> handler) { m_hostKeys = std::move(handler); }

private:
    MacChainSection m_section{};
    int m_nTotalNeedles = 0;
    std::function<bool(QKeyEvent*)> m_hostKeys;
};
