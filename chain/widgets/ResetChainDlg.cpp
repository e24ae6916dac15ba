/*
 * Fits the chain editor to the small chain of a MacChainSection. m_section holds the accepted
 * state: EditorChain turns it into a pattern that ResetEditor loads into the session, and
 * CommitCurrentEdits writes the session back into it. Reloading and committing both end with
 * ApplyPageLook, because the base's refill can show or enable controls that this page keeps hidden
 * or disabled.
 */
#include "chain/widgets/ResetChainDlg.h"

#include "chain/JacquardRows.h"
#include "chain/ResetChain.h"
#include "chain/widgets/ActionGrids.h"
#include "common/widgets/GridCtrlExt.h"
#include "patterndata/MacEditSession.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Actions of a section are passed to the reset chain functions and back, so both counts must
// agree; otherwise the build stops here.
static_assert(kMacChainActions == kResetChainActions);

namespace {

MacChainSection FreshSection()
{
    MacChainSection section;
    InitMacChainSection(section);
    return section;
}

PatternMainBlock EditorChain(const MacChainSection& section, int totalNeedles)
{
    return MakeResetEditorChain(section.part, section.actions, section.needleSelection, totalNeedles);
}

} // namespace

// The base is constructed before m_section exists, so it gets the chain of a separate fresh
// section with 0 needles. It also gets its own copy of setup, which leaves the original intact for
// the members set after it.
CResetChainDlg::CResetChainDlg(ChainEditorSetup setup, QWidget* parent)
    : CControlData(EditorChain(FreshSection(), 0), ChainEditorSetup(setup), parent), m_section(FreshSection()),
      m_nPatternHeight(setup.patternHeight), m_bAdvanced(setup.advanced)
{
    setObjectName(QStringLiteral("CResetChainDlg"));
    // A page among the host's tabs, not a window of its own.
    setWindowFlags(Qt::Widget);
    PrepareResetSession(Session(), &GetFeederLabel);
    for (const char* name : {"button1", "button2", "button1735", "button1768", "button1767", "static1059", "edit32689",
                             "button32729", "button57609", "button1035"})
        if (QWidget* control = findChild<QWidget*>(QString::fromLatin1(name)))
            control->hide();
    // These lookups must come before ReloadAll, whose ApplyPageLook uses both pointers. Either may
    // be null, and is tested there.
    m_selectionButton = findChild<QPushButton*>(QStringLiteral("button1773"));
    m_needles = findChild<QLineEdit*>(QStringLiteral("edit1748"));
    ReloadAll();
}

CResetChainDlg::~CResetChainDlg()
{
    // The page goes with its host, still shown: an edit or a cell losing the focus on the way
    // must not call back into the editor being taken down.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

bool CResetChainDlg::OnInitDialog()
{
    CControlData::OnInitDialog();
    ApplyPageLook();
    return true;
}

// Loads the session anew from m_section, so edits that were not committed are dropped. The
// selector's column 2 is sized for the current needle count.
void CResetChainDlg::ResetEditor()
{
    Session().Load(EditorChain(m_section, m_nTotalNeedles), m_nPatternHeight, m_bAdvanced);
    SetContextGrid(CChainEditSession::kGridNone);
    SelectorGrid()->GetGridModel()->SetColumnWidth(2, SelectorColumnWidth(m_nTotalNeedles));
}

void CResetChainDlg::ReloadAll()
{
    CControlData::ReloadAll();
    ApplyPageLook();
}

void CResetChainDlg::ApplyPageLook()
{
    if (QWidget* rights = findChild<QWidget*>(QStringLiteral("button32729")))
        rights->hide();
    Tree()->setEnabled(false);
    if (m_needles) {
        m_needles->setText(QString::number(m_nTotalNeedles));
        m_needles->setEnabled(false);
    }
    if (m_selectionButton)
        m_selectionButton->setEnabled(NeedleCountInRange(m_nTotalNeedles));
}

void CResetChainDlg::SetSection(const MacChainSection& section, int totalNeedles)
{
    // Both members are set before the reload, since refilling the page reads the section and the
    // needle count from them.
    m_section = section;
    m_nTotalNeedles = totalNeedles;
    ReloadAll();
}

MacChainSection CResetChainDlg::Section() const
{
    return m_section;
}

// Takes the fields in the listed order and stops at the first refusal; fields taken before it stay
// in the session. Missing or disabled edits and unchanged texts are passed over. With 50 in the
// session and "60" typed, the edit goes back to 50, the session is offered "60", and on success
// the edit shows the session's new value.
bool CResetChainDlg::TakeTypedFields()
{
    for (PartField field : {PartField::Size, PartField::Speed, PartField::Rubber1, PartField::Rubber2,
                            PartField::CylDensity1, PartField::CylDensity2, PartField::EdgeDensity1,
                            PartField::EdgeDensity2, PartField::Sinker1, PartField::Sinker2, PartField::HeelCentre,
                            PartField::HeelOffset, PartField::HeelExtra}) {
        QLineEdit* edit = FieldEdit(field);
        if (!edit || !edit->isEnabled())
            continue;
        const QString typed = edit->text();
        if (typed == QString::number(Session().Field(field)))
            continue;
        // The edit shows the value kept while the refusal is told, so that leaving it later
        // tells nothing twice.
        edit->setText(QString::number(Session().Field(field)));
        if (!Session().SetFieldText(field, typed))
            return false;
        // The number is read back from the session, since its plain form can differ from the text
        // that was typed.
        edit->setText(QString::number(Session().Field(field)));
    }
    return true;
}

bool CResetChainDlg::CommitCurrentEdits()
{
    if (!TakeTypedFields())
        return false;
    // A cell or the action number still being edited ends first.
    if (QWidget* focus = focusWidget())
        focus->clearFocus();
    // The commit works on a copy, so a failure leaves m_section as it was, even if some of the
    // copy was already written.
    MacChainSection result = m_section;
    const bool stored = CommitResetChain(Session(), result.part, result.actions, result.needleSelection);
    if (stored)
        m_section = result;
    // The refill runs after success and failure alike, and ApplyPageLook has to follow it to
    // restore the page's own look.
    RefreshAll();
    ApplyPageLook();
    return stored;
}
