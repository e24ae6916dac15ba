// The reset chain page of the machine parameter file editor: the chain editor on the small chain
// a MAC file carries (one fast-reset part, eight actions and the 20 needle-selection rows), with
// what does not apply to it hidden. It is a plain child page, made to sit in the editor's tabs.
#pragma once

#include "chain/widgets/ChainEditorDlg.h"
#include "patterndata/MachineParams.h"

class CResetChainDlg : public CControlData
{
    Q_OBJECT
public:
    explicit CResetChainDlg(ChainEditorSetup setup, QWidget* parent = nullptr);
    ~CResetChainDlg() override;

    // Shows a section drawn for a total needle count; the page's edits start over from it.
    void SetSection(const MacChainSection& section, int totalNeedles);
    // The section with every edit the page has accepted.
    MacChainSection Section() const;
    int TotalNeedles() const { return m_nTotalNeedles; }
    // Stores the edits on screen into the section; false, with the reason shown, when they
    // cannot be stored (the host then stays on the page).
    bool CommitCurrentEdits();

    QPushButton* NeedleSelectionButton() const { return m_selectionButton; }
    // Starts the page over on its section (the section's count and the opener's rights).
    void ReloadAll() override;
    void ResetEditor() override;

protected:
    bool OnInitDialog() override;

private:
    // What the base's refill shows again and this page keeps hidden or disabled.
    void ApplyPageLook();
    // The part fields typed but not yet taken; false when one is refused.
    bool TakeTypedFields();

    MacChainSection m_section{};
    int m_nTotalNeedles = 0;
    int m_nPatternHeight = 0;
    bool m_bAdvanced = false;
    QPushButton* m_selectionButton = nullptr;
    QLineEdit* m_needles = nullptr;
};
