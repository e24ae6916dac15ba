/*
 * Builds the heel settings form in code and keeps its controls in step with the heel settings it
 * refers to. The controls are created first and entered in a map by id, then filled from the
 * settings. Until Bind supplies the document and the canvas width, typing and combo changes are
 * not stored. After that each edit is captured at once, and the apply button reads the whole form
 * again before it asks for the reshaping. The dock at the end only wraps this form in a tab.
 */
#include "heeleditor/widgets/WorkspaceBar.h"

#include "common/StringTable.h"
#include "heeleditor/HeelForms.h"
#include "heeleditor/KelvaryStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace kelvary {

namespace {

// Built-in English labels, used when the table lacks an entry.
QString FallbackLabel(UINT id)
{
    // FormLabelId has to be a compile-time function that gives distinct values, or these case
    // labels would not compile. An id not listed gives an empty text.
    switch (id) {
    case FormLabelId(IDC_START_ROW): return QStringLiteral("Start Row:");
    case FormLabelId(IDC_HEEL_TYPE): return QStringLiteral("Heel Type:");
    case IDS_FORM_GAP_GROUP: return QStringLiteral("Gap");
    case FormLabelId(IDC_LEFT_GAP): return QStringLiteral("Left:");
    case FormLabelId(IDC_RIGHT_GAP): return QStringLiteral("Right:");
    case FormLabelId(IDC_LEFT_OVERLAP): return QStringLiteral("Left overlap");
    case FormLabelId(IDC_RIGHT_OVERLAP): return QStringLiteral("Right overlap");
    case FormLabelId(IDC_PATTERN_WIDTH): return QStringLiteral("Pattern width");
    case FormLabelId(IDC_PATTERN_HEIGHT): return QStringLiteral("Pattern height");
    case FormLabelId(IDC_SHAPING_ENABLED): return QStringLiteral("Regular heel settings");
    case FormLabelId(IDC_LEFT_UP_STEP): return QStringLiteral("Left up (L-U)");
    case FormLabelId(IDC_RIGHT_UP_STEP): return QStringLiteral("Right up (R-U)");
    case FormLabelId(IDC_LEFT_DOWN_STEP): return QStringLiteral("Left down (L-D)");
    case FormLabelId(IDC_RIGHT_DOWN_STEP): return QStringLiteral("Right down (R-D)");
    case IDS_FORM_STEP_COLUMN: return QStringLiteral("Needles");
    case IDS_FORM_MODE_COLUMN: return QStringLiteral("Interlace mode");
    case FormLabelId(IDC_APPLY_SETTINGS): return QStringLiteral("Apply Settings");
    case FormLabelId(IDC_PREVIEW_EXPAND): return QStringLiteral("Expand");
    case FormLabelId(IDC_PREVIEW_ORIGINAL): return QStringLiteral("Original");
    case IDS_HEEL_TYPE_1: return QStringLiteral("Type 1");
    case IDS_HEEL_TYPE_2: return QStringLiteral("Type 2");
    default: return QString();
    }
}

QString Label(UINT id) { return LoadResString(id, FallbackLabel(id)); }
QString ControlLabel(int controlId) { return Label(FormLabelId(controlId)); }

QString ControlName(int id) { return QStringLiteral("IDC_%1").arg(id); }

} // namespace

CDlgActions::CDlgActions(HeelSettings& settings, bool originalShown, QWidget* parent)
    : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("DlgActions"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(6, 6, 6, 6);

    auto* fields = new QGridLayout;
    int row = 0;
    // Captures fields and row by reference, so pointing fields at another grid and resetting row
    // sends the later rows there.
    auto addRow = [&](int id, QWidget* control) {
        auto* label = new QLabel(ControlLabel(id), this);
        label->setBuddy(control);
        fields->addWidget(label, row, 0);
        fields->addWidget(control, row, 1);
        ++row;
    };
    addRow(IDC_START_ROW, AddEdit(IDC_START_ROW));
    addRow(IDC_HEEL_TYPE, AddCombo(IDC_HEEL_TYPE));
    top->addLayout(fields);

    auto* gapBox = new QGroupBox(Label(IDS_FORM_GAP_GROUP), this);
    auto* gapGrid = new QGridLayout(gapBox);
    gapGrid->addWidget(new QLabel(ControlLabel(IDC_LEFT_GAP), gapBox), 0, 0);
    gapGrid->addWidget(AddEdit(IDC_LEFT_GAP), 0, 1);
    gapGrid->addWidget(new QLabel(ControlLabel(IDC_RIGHT_GAP), gapBox), 1, 0);
    gapGrid->addWidget(AddEdit(IDC_RIGHT_GAP), 1, 1);
    top->addWidget(gapBox);

    auto* more = new QGridLayout;
    // The gap box sits between two plain grids, so the rows below it start again at 0 in a second
    // grid.
    row = 0;
    fields = more;
    addRow(IDC_LEFT_OVERLAP, AddEdit(IDC_LEFT_OVERLAP));
    addRow(IDC_RIGHT_OVERLAP, AddEdit(IDC_RIGHT_OVERLAP));
    addRow(IDC_PATTERN_WIDTH, AddEdit(IDC_PATTERN_WIDTH));
    addRow(IDC_PATTERN_HEIGHT, AddEdit(IDC_PATTERN_HEIGHT));
    top->addLayout(more);

    auto* shapingBox = new QGroupBox(this);
    auto* shapingGrid = new QGridLayout(shapingBox);
    auto* shaping = new QCheckBox(ControlLabel(IDC_SHAPING_ENABLED), shapingBox);
    shaping->setObjectName(ControlName(IDC_SHAPING_ENABLED));
    m_controls.insert(IDC_SHAPING_ENABLED, shaping);
    connect(shaping, &QCheckBox::toggled, this, &CDlgActions::OnShapingToggled);
    shapingGrid->addWidget(shaping, 0, 0, 1, 3);
    shapingGrid->addWidget(new QLabel(Label(IDS_FORM_STEP_COLUMN), shapingBox), 1, 1);
    shapingGrid->addWidget(new QLabel(Label(IDS_FORM_MODE_COLUMN), shapingBox), 1, 2);
    // Row 0 holds the check box across all three columns and row 1 the column headings, so the
    // shaping rows start at 2.
    int shapingRow = 2;
    for (const HeelShapingRow& r : HeelShapingRows()) {
        shapingGrid->addWidget(new QLabel(ControlLabel(r.stepControl), shapingBox), shapingRow, 0);
        shapingGrid->addWidget(AddEdit(r.stepControl), shapingRow, 1);
        shapingGrid->addWidget(AddCombo(r.modeControl), shapingRow, 2);
        ++shapingRow;
    }
    top->addWidget(shapingBox);

    auto* apply = new QPushButton(ControlLabel(IDC_APPLY_SETTINGS), this);
    apply->setObjectName(ControlName(IDC_APPLY_SETTINGS));
    m_controls.insert(IDC_APPLY_SETTINGS, apply);
    connect(apply, &QPushButton::clicked, this, &CDlgActions::OnApply);
    top->addWidget(apply);

    auto* previews = new QHBoxLayout;
    for (int id : {IDC_PREVIEW_EXPAND, IDC_PREVIEW_ORIGINAL}) {
        auto* box = new QCheckBox(ControlLabel(id), this);
        box->setObjectName(ControlName(id));
        m_controls.insert(id, box);
        connect(box, &QCheckBox::clicked, this, [this, id](bool checked) { OnPreviewClicked(id, checked); });
        previews->addWidget(box);
    }
    top->addLayout(previews);
    top->addStretch(1);

    // Comes last because InitForm fetches the controls by id and uses them without a null check,
    // so each must already be in the map.
    InitForm(originalShown);
}

QLineEdit* CDlgActions::AddEdit(int id)
{
    // The form is only the first parent. An edit added to a group box's grid is moved under that
    // box by the layout, while the map still finds it by id.
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlName(id));
    // Accepts the whole int range at first, negative numbers included. UpdateValidators narrows
    // the edits that depend on the canvas width.
    edit->setValidator(new QIntValidator(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), edit));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000000000")));
    m_controls.insert(id, edit);
    // textEdited reports typing but not setText, so filling the form does not write back to the
    // settings. Unfinished input that the validator lets stand, such as an empty text or a lone
    // minus sign, is passed on as well.
    connect(edit, &QLineEdit::textEdited, this, [this, id](const QString& text) { OnEditTyped(id, text); });
    return edit;
}

QComboBox* CDlgActions::AddCombo(int id)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(ControlName(id));
    m_controls.insert(id, combo);
    // Unlike textEdited, this signal also fires when code changes the index, which is why InitForm
    // blocks it while it fills the boxes.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, id](int index) { OnComboChanged(id, index); });
    return combo;
}

void CDlgActions::InitForm(bool originalShown)
{
    for (const HeelFormEdit& e : HeelFormEdits())
        static_cast<QLineEdit*>(Control(e.controlId))->setText(HeelEditText(m_settings, e));
    // The canvas width is still 0 here. Bind sets the ranges again with the real width.
    UpdateValidators();

    auto* type = static_cast<QComboBox*>(Control(IDC_HEEL_TYPE));
    {
        // The first item added to an empty combo box becomes current and would signal a change
        // that nobody made.
        const QSignalBlocker block(type);
        type->addItem(Label(IDS_HEEL_TYPE_1), 0);
        type->addItem(Label(IDS_HEEL_TYPE_2), 1);
        // Types 0 and 1 are also the item indexes. Any other value, such as 2, shows no selection.
        type->setCurrentIndex(m_settings.heelType >= 0 && m_settings.heelType < 2 ? m_settings.heelType : -1);
    }
    type->setEnabled(false);
    for (const HeelShapingRow& r : HeelShapingRows()) {
        auto* mode = static_cast<QComboBox*>(Control(r.modeControl));
        const QSignalBlocker block(mode);
        mode->addItem(QStringLiteral("0"), 0);
        mode->addItem(QStringLiteral("1"), 1);
        // findData gives -1 for a stored mode other than 0 or 1, which leaves the box without a
        // selection, and OnApply then passes over it.
        mode->setCurrentIndex(mode->findData(m_settings.*r.mode));
    }

    auto* expand = static_cast<QCheckBox*>(Control(IDC_PREVIEW_EXPAND));
    auto* original = static_cast<QCheckBox*>(Control(IDC_PREVIEW_ORIGINAL));
    // setChecked does not raise clicked, so setting the first state announces no preview.
    expand->setChecked(!originalShown);
    original->setChecked(originalShown);
    // The previews are not offered: Expand is hidden, Original disabled.
    expand->setVisible(false);
    original->setEnabled(false);

    {
        auto* shaping = static_cast<QCheckBox*>(Control(IDC_SHAPING_ENABLED));
        const QSignalBlocker block(shaping);
        shaping->setChecked(m_settings.shapingEnabled);
    }
    // Called directly because the check box's signal is blocked above. It would not fire anyway
    // when shaping is off, as the box starts unchecked.
    EnableShapingControls(m_settings.shapingEnabled);
}

void CDlgActions::UpdateValidators()
{
    for (const HeelFormEdit& e : HeelFormEdits()) {
        if (!e.boundedByWidth) continue;
        const IntRange range = HeelEditRange(e, m_nCanvasWidth);
        auto* edit = static_cast<QLineEdit*>(Control(e.controlId));
        // QLineEdit hands out its validator as const. The object is the one AddEdit made for this
        // edit alone, so changing its range affects no other field.
        auto* validator = const_cast<QIntValidator*>(qobject_cast<const QIntValidator*>(edit->validator()));
        if (validator) validator->setRange(static_cast<int>(range.min), static_cast<int>(range.max));
    }
}

// A document that is not null makes IsBound true, and from then on edits reach the settings. The
// view is held by a QPointer, which turns null if the view is destroyed first.
void CDlgActions::Bind(CKelvaryDoc* doc, QWidget* view, int canvasWidth)
{
    m_pDoc = doc;
    m_pView = view;
    m_nCanvasWidth = canvasWidth;
    UpdateValidators();
}

void CDlgActions::OnEditTyped(int id, const QString& text)
{
    // Text typed before binding stays in the field only, until OnApply reads it from there.
    if (!IsBound()) return;
    if (const HeelFormEdit* e = FindHeelFormEdit(id)) CaptureHeelEdit(m_settings, *e, text, m_nCanvasWidth);
}

void CDlgActions::OnComboChanged(int id, int index)
{
    if (!IsBound()) return;
    if (id == IDC_HEEL_TYPE) {
        // Stores the index itself as the value. This holds because the items were added in the
        // order 0, 1, the same for the mode boxes below, so a new item must keep index and value
        // equal.
        if (m_settings.heelType != index) m_settings.heelType = index;
        return;
    }
    for (const HeelShapingRow& r : HeelShapingRows())
        if (r.modeControl == id && m_settings.*r.mode != index) m_settings.*r.mode = index;
}

void CDlgActions::EnableShapingControls(bool enable)
{
    m_bShapingControls = enable;
    // Each id in the list must belong to a control made in the constructor, as the lookup result
    // is used unchecked.
    for (int id : HeelShapingControls()) Control(id)->setEnabled(enable);
}

void CDlgActions::OnShapingToggled(bool checked)
{
    m_settings.shapingEnabled = checked;
    EnableShapingControls(checked);
}

// Reads the controls afresh instead of relying on the edits captured while typing. An unbound form
// still updates the settings but asks for no reshaping.
void CDlgActions::OnApply()
{
    HeelFormValues values;
    const auto& edits = HeelFormEdits();
    // Texts are stored by position, so values.texts follows the order of HeelFormEdits. The modes
    // below follow HeelShapingRows in the same way.
    for (size_t i = 0; i < edits.size(); ++i)
        values.texts[i] = static_cast<QLineEdit*>(Control(edits[i].controlId))->text();
    values.heelTypeIndex = static_cast<QComboBox*>(Control(IDC_HEEL_TYPE))->currentIndex();
    const auto& rows = HeelShapingRows();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* mode = static_cast<QComboBox*>(Control(rows[i].modeControl));
        // With no selection, the entry keeps the value that HeelFormValues gave it.
        if (mode->currentIndex() >= 0) values.modes[i] = mode->currentData().toInt();
    }
    ApplyHeelForm(m_settings, values, m_nCanvasWidth);
    if (!IsBound()) return;
    // The settings are complete before this signal, so a directly connected slot reshapes with the
    // new values and has finished when the view repaints.
    emit shapingRequested();
    if (m_pView) m_pView->repaint();
}

// Makes the two check boxes act as a choice of one. The clicked signal comes after the box has
// changed, so an unchecked state here means the active box was clicked.
void CDlgActions::OnPreviewClicked(int id, bool checked)
{
    auto* box = static_cast<QCheckBox*>(Control(id));
    if (!checked) {
        // A click on the box already checked keeps it checked.
        box->setChecked(true);
        return;
    }
    const int other = id == IDC_PREVIEW_EXPAND ? IDC_PREVIEW_ORIGINAL : IDC_PREVIEW_EXPAND;
    // Clearing the other box from code raises no clicked signal, so one click announces one
    // preview.
    static_cast<QCheckBox*>(Control(other))->setChecked(false);
    emit previewChosen(id == IDC_PREVIEW_EXPAND);
}

// The form is created unbound, showing the settings as they are now. Bind must follow before its
// edits take effect as they are typed.
CWorkspaceBar::CWorkspaceBar(const QString& caption, HeelSettings& settings, bool originalShown, QWidget* parent)
    : QDockWidget(caption, parent)
{
    setObjectName(QStringLiteral("WorkspaceBar"));
    m_pTabs = new QTabWidget(this);
    m_pTabs->setTabPosition(QTabWidget::South);
    m_pTabs->setTabsClosable(false);
    m_pForm = new CDlgActions(settings, originalShown, m_pTabs);
    m_pTabs->addTab(m_pForm, LoadResString(IDS_SETTINGS_TAB, QStringLiteral("Current Settings")));
    setWidget(m_pTabs);
}

} // namespace kelvary
