/*
 * Implements the machine, rubber and valve pages as editors over one shared session. Each page
 * builds its controls in the constructor, Refresh copies the session's block into them, and Commit
 * writes them back through the session's setters. Values are tied to controls by word number or by
 * row and column, so Refresh and Commit must use the same index arithmetic. Only the machine page
 * can refuse a commit; the other two return true. The needle count takes a path of its own,
 * because changing it may need the user's consent and affects more than one word.
 */
#include "dialogs/widgets/MacPages.h"

#include "chain/ChainBlock.h"
#include "chain/widgets/ActionGrids.h"
#include "common/GridItems.h"
#include "common/GridModel.h"
#include "common/StringTable.h"
#include "dialogs/SmallDialogStrings.h"
#include "dialogs/SmallValueChecks.h"
#include "dialogs/widgets/GridFit.h"
#include "machines/StringList.h"
#include "patterndata/MacEditSession.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr UINT IDS_MACHINE_KINDS = 626;
constexpr UINT IDS_OFF_ON = 619;
constexpr UINT IDS_DIRECTIONS = 618;
// Field n has the text id IDS_FIELD_FIRST + n - 1, so field 17 is 48796 and field 20 is 48799,
// just below the next constant.
constexpr UINT IDS_FIELD_FIRST = 48780; // "1.机器类型" .. "20.双色橡筋"
constexpr UINT IDS_FIELD_AIR_DOOR = 48800;
constexpr UINT IDS_RANGE_NEEDLES = 48801;
constexpr UINT IDS_RANGE_ANGLE = 48802;
constexpr UINT IDS_RANGE_SPEED = 48803;
constexpr UINT IDS_PLATING_LEAD = 48804;
constexpr UINT IDS_NEEDLES_NOT_CHANGED = 48808;

QString S(UINT id, const char* fallback) { return LoadResString(id, QString::fromUtf8(fallback)); }

CTipGridCtrl* MakeGrid(int gridId, const char* name, QWidget* parent)
{
    auto* grid = new CTipGridCtrl(gridId, parent);
    grid->setObjectName(QLatin1String(name));
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // With both scroll bars off nothing shows that rows are cut off, so the pages call FitGrid
    // once the rows are in place.
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return grid;
}

QStringList StringList(UINT id)
{
    QStringList list;
    LoadStringList(list, id);
    return list;
}

void ShowRangeMessage(int low, int high)
{
    HosMessageBox(RangeMessage(NumberRange{low, high}), RangeMessageCaption(), MB_OK | MB_ICONEXCLAMATION);
}

// The field's range is shown and the field is ready for another text.
void RefuseField(QLineEdit* edit, const MacField& field)
{
    ShowRangeMessage(field.acceptMin, field.acceptMax);
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

std::uint32_t CellNumber(const CGridModel& model, int row, int column)
{
    // A value that does not convert to a number, such as an empty text, reads as 0.
    return std::uint32_t(model.GetValue(row, column).toULongLong());
}

// The label of field 17: the air door on its machines, the heel's reverse or two-way position on
// the machine types that use the word so.
QString Field17Label(bool airDoor, int machineType)
{
    // The air door is tested first and so wins over the machine type.
    if (airDoor)
        return S(IDS_FIELD_AIR_DOOR, "17.Air door");
    // These texts get the "17:" prefix added here, whereas the other two labels already carry
    // their number.
    if (machineType == 7 || machineType == 39)
        return QStringLiteral("17:%1").arg(S(868, "Heel"));
    if (machineType == 9 || machineType == 24 || machineType == 40 || machineType == 44)
        return QStringLiteral("17:%1").arg(S(857, "Heel"));
    return S(IDS_FIELD_FIRST + 16, "17.1F enforcement");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Machine page

CMacTypeDlg::CMacTypeDlg(CMacEditSession& session, int machineType, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    // The form is laid out from the session's field list, and the maps are keyed by word so that
    // Refresh and Commit can find each control again. The list must hold the total needles as a
    // number field, which is fetched with at() below, and the actuator polarity as an unnumbered
    // field, because the actuator grid is created only in its branch.
    setObjectName(QStringLiteral("CMacTypeDlg"));
    const QStringList kinds = StringList(IDS_MACHINE_KINDS);
    const QStringList offOn = StringList(IDS_OFF_ON);
    const QStringList directions = StringList(IDS_DIRECTIONS);
    const std::vector<MacField> fields = m_session.MachineFields();
    // The kind of this one field tells whether the machine has an air door: Direction means it
    // has. The same kind gives its combo box the direction texts further down.
    const bool airDoor = [&] {
        for (const MacField& f : fields)
            if (f.word == kMtw1FEnforcement)
                return f.kind == MacFieldKind::Direction;
        return false;
    }();

    auto* columns = new QHBoxLayout(this);
    QGridLayout* forms[2] = {new QGridLayout, new QGridLayout};
    auto* right = new QGridLayout;
    for (QGridLayout* form : forms) {
        form->setColumnMinimumWidth(1, 90);
        columns->addLayout(form);
        columns->addSpacing(12);
    }
    columns->addLayout(right);
    int rightRow = 0;
    for (const MacField& f : fields) {
        QString text;
        // Numbered fields take their text by number, except 17, whose meaning varies. Unnumbered
        // ones are told apart by word, and the last branch takes whatever is left, so a new
        // unnumbered field needs a branch of its own.
        if (f.number == 17)
            text = Field17Label(airDoor, machineType);
        else if (f.number > 0)
            text = LoadResString(IDS_FIELD_FIRST + UINT(f.number - 1), QStringLiteral("%1.").arg(f.number));
        else if (f.word == kMtwActuatorPolarity)
            text = S(848, "Actuator polarity");
        else if (f.word == kMtwYarnChangeAdvanced)
            text = S(IDS_PLATING_LEAD, "Plating lead");
        else if (f.word == kMtwYarnChangeSlowDown1)
            text = S(851, "Yarn change slow-down 1");
        else
            text = S(852, "Yarn change slow-down 2");
        auto* label = new QLabel(text, this);
        m_labels[f.word] = label;
        QWidget* control = nullptr;
        if (f.kind == MacFieldKind::Number) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Field%1").arg(f.word));
            edit->setMaximumWidth(90);
            m_edits[f.word] = edit;
            control = edit;
        } else {
            auto* combo = new QComboBox(this);
            combo->setObjectName(QStringLiteral("Field%1").arg(f.word));
            // The index of an item is the value stored in the word, so the order of the texts in
            // these lists must match the stored values.
            combo->addItems(f.kind == MacFieldKind::MachineKind ? kinds : f.kind == MacFieldKind::OnOff ? offOn : directions);
            m_combos[f.word] = combo;
            control = combo;
        }
        label->setBuddy(control);
        if (f.number > 0) {
            // Fields 1 to 10 fill the left form and the rest the middle one, ten rows each: field
            // 10 goes to row 9 on the left, field 17 to row 6 in the middle.
            QGridLayout* form = forms[f.number <= 10 ? 0 : 1];
            const int row = (f.number - 1) % 10;
            form->addWidget(label, row, 0);
            form->addWidget(control, row, 1);
            QString hint;
            if (f.word == kMtwTotalNeedles)
                hint = S(IDS_RANGE_NEEDLES, "(30-512 needles)");
            else if (f.word == kMtwZeroPosition)
                hint = S(IDS_RANGE_ANGLE, "(angle 0-359)");
            else if (f.word == kMtwSpeedEnhance)
                hint = S(IDS_RANGE_SPEED, "(% 60-140)");
            if (!hint.isEmpty())
                form->addWidget(new QLabel(hint, this), row, 2);
        } else {
            right->addWidget(label, rightRow, 0);
            right->addWidget(control, rightRow, 1);
            ++rightRow;
            if (f.word == kMtwActuatorPolarity) {
                // The actuator grid sits directly below the polarity field, so rightRow moves on
                // twice in this pass and later fields land beneath the grid.
                m_gridActuators = MakeGrid(gridid::kMachineTypeFirst, "ActuatorGrid", this);
                right->addWidget(m_gridActuators, rightRow++, 0, 1, 3);
            }
        }
    }
    m_gridPlating = MakeGrid(gridid::kMachineTypeFirst + 1, "PlatingGrid", this);
    right->addWidget(m_gridPlating, rightRow++, 0, 1, 3);
    right->setRowStretch(rightRow, 1);
    // Rows 0 to 9 hold fields; the empty row 10 takes the spare height, which keeps the fields
    // together at the top.
    for (QGridLayout* form : forms)
        form->setRowStretch(10, 1);

    CGridModel* actuators = m_gridActuators->GetGridModel();
    actuators->AddColumn(S(527, "Selector"), 130, Qt::AlignCenter);
    actuators->AddColumn(S(598, "Selector position"), 110, Qt::AlignCenter);
    CGridModel* plating = m_gridPlating->GetGridModel();
    plating->AddColumn(QStringLiteral("#"), 130, Qt::AlignCenter);
    plating->AddColumn(S(599, "Plating position"), 110, Qt::AlignCenter);

    QLineEdit* needles = m_edits.at(kMtwTotalNeedles);
    // Checks the count as soon as the field is left or Enter is pressed, so the question appears
    // before the user goes on to other fields.
    connect(needles, &QLineEdit::editingFinished, this, [this] { OnNeedlesChanged(); });

    // A field and an actuator row that hold the same word show one value: typing in either
    // shows the number in the other, so the value saved is the one on screen.
    for (const auto& entry : m_edits) {
        // A named copy, not a structured binding: clang before 16 cannot capture a binding.
        QLineEdit* const edit = entry.second;
        const int row = m_session.ActuatorRowSharingField(entry.first);
        if (row < 0)
            continue;
        // textEdited fires for typing only and not for setText, so the update in the other
        // direction below does not come back through here.
        connect(edit, &QLineEdit::textEdited, this, [actuators, row](const QString& text) {
            bool ok = false;
            const int value = text.trimmed().toInt(&ok);
            // Text that does not fit a word is not mirrored. Typing 70000 leaves the row at 7000,
            // the last number on the way that fitted.
            if (ok && value >= 0 && value <= 0xFFFF)
                actuators->SetValue(row, 1, QVariant::fromValue<ushort>(ushort(value)));
        });
        connect(actuators, &CGridModel::cellEdited, this, [actuators, row, edit](int editedRow, int column) {
            if (editedRow == row && column == 1)
                edit->setText(QString::number(CellNumber(*actuators, row, 1)));
        });
    }
}

// Null means that the page has no control of this sort for the word; a field shown as a combo box,
// for example, has no entry here. Combo and Label work the same way.
QLineEdit* CMacTypeDlg::Edit(int word) const
{
    const auto it = m_edits.find(word);
    return it == m_edits.end() ? nullptr : it->second;
}

QComboBox* CMacTypeDlg::Combo(int word) const
{
    const auto it = m_combos.find(word);
    return it == m_combos.end() ? nullptr : it->second;
}

QLabel* CMacTypeDlg::Label(int word) const
{
    const auto it = m_labels.find(word);
    return it == m_labels.end() ? nullptr : it->second;
}

void CMacTypeDlg::Refresh()
{
    // Reads straight from the session's block and replaces every text on the page, including typed
    // ones that were not committed.
    const WORD* words = m_session.Block().m_MachineType;
    for (const auto& [word, edit] : m_edits)
        edit->setText(QString::number(words[word]));
    // A value without an item (a machine kind the list does not name) shows no choice and is
    // kept as loaded.
    for (const auto& [word, combo] : m_combos)
        combo->setCurrentIndex(words[word] < combo->count() ? int(words[word]) : -1);
    // The rows are rebuilt on each call, so RemoveAll has to come first or a second Refresh would
    // append them again. Painting is off meanwhile to avoid showing a half-filled grid. Each value
    // cell is limited to 0 to 359.
    const auto fill = [words](CTipGridCtrl* grid, const std::vector<MacGridRow>& rows) {
        grid->setUpdatesEnabled(false);
        CGridModel* model = grid->GetGridModel();
        model->RemoveAll();
        for (const MacGridRow& row : rows)
            model->AddRow(CGridModel::Row(chaingrids::HeadingCell(row.label),
                                          std::make_unique<CGridItemEx>(QVariant::fromValue<ushort>(words[row.word]), 0, 359)));
        FitGrid(*grid, int(rows.size()), GridFitWidth::Fixed);
        grid->setUpdatesEnabled(true);
    };
    fill(m_gridActuators, m_session.ActuatorRows());
    fill(m_gridPlating, CMacEditSession::PlatingRows());
}

void CMacTypeDlg::ShowNeedles()
{
    // Puts the session's count back over a typed one that was refused or declined.
    m_edits.at(kMtwTotalNeedles)->setText(QString::number(m_session.TotalNeedles()));
}

// Returns false when the count was refused or a check is already running, and Commit then stops.
// Declining the question returns true: the old count is shown again and nothing is left to store.
bool CMacTypeDlg::OnNeedlesChanged()
{
    if (m_bInNeedleCheck)
        return false;
    bool ok = false;
    const int count = m_edits.at(kMtwTotalNeedles)->text().trimmed().toInt(&ok);
    if (!ok)
        return true; // the commit refuses the text
    // A message box takes the focus from the field, which can emit editingFinished again while
    // this check is still open. The flag stops that second call from asking the same question
    // twice.
    m_bInNeedleCheck = true;
    bool taken = true;
    // The cases leave by break and not by return, so that the flag is cleared below on every path.
    switch (m_session.CheckNeedleCount(count)) {
    case MacNeedleCheck::Unchanged:
        break;
    case MacNeedleCheck::OutOfRange:
        ShowRangeMessage(kMinChainNeedles, kMaxChainNeedles);
        ShowNeedles();
        taken = false;
        break;
    case MacNeedleCheck::NeedsConfirmation:
        if (HosMessageBox(LoadResString(IDS_NEEDLE_COUNT_QUESTION), LoadResString(IDS_PROMPT_CAPTION, QStringLiteral("Prompt")),
                          MB_YESNO | MB_ICONQUESTION) != IDYES) {
            // No is not an error: the old number comes back and a running commit goes on with it.
            ShowNeedles();
        } else if (!m_session.ChangeNeedleCount(count)) {
            HosMessageBox(S(IDS_NEEDLES_NOT_CHANGED, "The total needle count cannot be changed to %1.").arg(count),
                          LoadResString(IDS_PROMPT_CAPTION, QStringLiteral("Prompt")), MB_OK | MB_ICONERROR);
            ShowNeedles();
            taken = false;
        } else if (m_needlesChanged) {
            // Reached only after the session has taken the new count, so the handler can read the
            // updated values from it.
            m_needlesChanged();
        }
        break;
    }
    m_bInNeedleCheck = false;
    return taken;
}

// Stores the fields one after the other and stops at the first one refused. Words before that one
// are already in the session by then, while the later fields and both grids are not.
bool CMacTypeDlg::Commit()
{
    // Moving the focus to the grid ends an edit still open in a cell, so that the model read
    // further down holds the typed value.
    for (CTipGridCtrl* grid : {m_gridActuators, m_gridPlating})
        if (grid->IsEditing())
            grid->setFocus(Qt::OtherFocusReason);
    if (!OnNeedlesChanged())
        return false;
    for (const MacField& f : m_session.MachineFields()) {
        // The count was already handled by OnNeedlesChanged, which lets text that is not a number
        // pass. That text is refused here, and a valid count is skipped because it is not stored
        // as a plain word.
        if (f.word == kMtwTotalNeedles) {
            bool ok = false;
            m_edits.at(f.word)->text().trimmed().toInt(&ok);
            if (!ok) {
                RefuseField(m_edits.at(f.word), f);
                return false;
            }
            continue;
        }
        if (QComboBox* combo = Combo(f.word)) {
            // An index of -1 means the loaded value has no item in the list; writing it would
            // destroy that value, so the word is left alone.
            if (combo->currentIndex() >= 0)
                m_session.SetMachineWord(f.word, combo->currentIndex());
            continue;
        }
        QLineEdit* edit = m_edits.at(f.word);
        bool ok = false;
        const int value = edit->text().trimmed().toInt(&ok);
        if (!ok || !m_session.SetMachineWord(f.word, value)) {
            RefuseField(edit, f);
            return false;
        }
    }
    // The grids after the fields: where a grid row and a field share a word, both show the
    // value typed last in either (see the constructor), and the row's is stored.
    const auto store = [this](CTipGridCtrl* grid, const std::vector<MacGridRow>& rows) {
        // Row r of the grid belongs to entry r of the same list that Refresh filled it from. A
        // larger number is capped at the highest word value, so 70000 would be stored as 65535.
        const CGridModel& model = *grid->GetGridModel();
        for (int r = 0; r < model.GetRowCount() && r < int(rows.size()); ++r)
            m_session.SetMachineWord(rows[std::size_t(r)].word, int(std::min<std::uint32_t>(CellNumber(model, r, 1), 0xFFFF)));
    };
    store(m_gridActuators, m_session.ActuatorRows());
    store(m_gridPlating, CMacEditSession::PlatingRows());
    return true;
}

// ---------------------------------------------------------------------------------------------
// Rubber page

CMacRubberDlg::CMacRubberDlg(CMacEditSession& session, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
{
    // Only the columns are made here. The rows arrive with Refresh, and a commit before the first
    // Refresh finds no rows and stores nothing.
    setObjectName(QStringLiteral("CMacRubberDlg"));
    auto* layout = new QVBoxLayout(this);
    static const char* const names[2] = {"RubberGrid1", "RubberGrid2"};
    for (int feeder = 0; feeder < 2; ++feeder) {
        auto* box = new QGroupBox(feeder == 0 ? S(48805, "Rubber 1") : S(48806, "Rubber 2"), this);
        auto* inner = new QVBoxLayout(box);
        CTipGridCtrl* grid = MakeGrid(gridid::kMachineTypeFirst + 2 + feeder, names[feeder], box);
        CGridModel* model = grid->GetGridModel();
        model->AddColumn(QStringLiteral("#"), 110, Qt::AlignCenter);
        model->AddColumn(S(600, "Rubber motor"), 110, Qt::AlignCenter);
        model->AddColumn(S(601, "Rubber scissors"), 110, Qt::AlignCenter);
        model->AddColumn(S(597, "Rubber knife"), 110, Qt::AlignCenter);
        inner->addWidget(grid);
        layout->addWidget(box);
        m_grids[std::size_t(feeder)] = grid;
    }
    layout->addStretch(1);
}

void CMacRubberDlg::Refresh()
{
    const DWORD* values = m_session.Block().m_Rubber;
    for (int feeder = 0; feeder < 2; ++feeder) {
        CTipGridCtrl* grid = m_grids[std::size_t(feeder)];
        grid->setUpdatesEnabled(false);
        CGridModel* model = grid->GetGridModel();
        model->RemoveAll();
        for (int row = 0; row < 2; ++row) {
            // The twelve values lie in order of feeder, then work or leave, then the three
            // columns. The second feeder's leave row starts at 1 * 6 + 1 * 3 = 9 and ends at 11.
            const int first = feeder * 6 + row * 3;
            CGridModel::Cells cells;
            cells.push_back(chaingrids::HeadingCell(row == 0 ? S(616, "Rubber work") : S(617, "Rubber leave")));
            for (int c = 0; c < 3; ++c)
                cells.push_back(std::make_unique<CGridItemEx>(QVariant::fromValue<uint>(values[first + c]), 0, 719));
            model->AddRow(std::move(cells));
        }
        FitGrid(*grid, 2, GridFitWidth::Fixed);
        grid->setUpdatesEnabled(true);
    }
}

bool CMacRubberDlg::Commit()
{
    for (int feeder = 0; feeder < 2; ++feeder) {
        CTipGridCtrl* grid = m_grids[std::size_t(feeder)];
        // Ends an open cell edit before the model is read, as on the machine page.
        if (grid->IsEditing())
            grid->setFocus(Qt::OtherFocusReason);
        const CGridModel& model = *grid->GetGridModel();
        // Uses the same index formula as Refresh. The model column is c + 1 because column 0 holds
        // the row heading.
        for (int row = 0; row < model.GetRowCount() && row < 2; ++row)
            for (int c = 0; c < 3; ++c)
                m_session.SetRubber(feeder * 6 + row * 3 + c, CellNumber(model, row, c + 1));
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Valve page

CMacValveDlg::CMacValveDlg(CMacEditSession& session, QStringList valveNames, QStringList slotNames, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_lstValves(std::move(valveNames))
{
    // Unlike the other two pages, this one builds its rows once, since their number is fixed by
    // GetMacValveGrid; Refresh then only changes the cell texts.
    setObjectName(QStringLiteral("CMacValveDlg"));
    const QStringList states = StringList(747);
    // A string list that is too short gives an empty label instead of an index out of range.
    const auto state = [&states](int i) { return i < states.size() ? states[i] : QString(); };
    auto* layout = new QGridLayout(this);
    static const char* const names[4] = {"PlatingValveGrid", "TerryValveGrid", "PickupValveGrid", "ResetValveGrid"};
    const QString titles[4] = {S(620, "Plating valves"), S(602, "Terry valves"), S(603, "Pick-up valves"), S(604, "Reset valves")};
    for (int g = 0; g < 4; ++g) {
        const MacValveGrid shape = GetMacValveGrid(g);
        auto* box = new QGroupBox(titles[g], this);
        auto* inner = new QVBoxLayout(box);
        CTipGridCtrl* grid = MakeGrid(gridid::kMachineValveFirst + g, names[g], box);
        CGridModel* model = grid->GetGridModel();
        // The value columns added here, 3, 1, 4 and 4 for the four grids, have to agree with
        // shape.columns, which the cell loop below, Refresh and Commit all count by.
        switch (g) {
        case 0:
            model->AddColumn(QString(), 60, Qt::AlignCenter);
            for (int c = 1; c <= 3; ++c)
                model->AddColumn(QStringLiteral("-%1").arg(c), 120, Qt::AlignCenter);
            break;
        case 1:
            model->AddColumn(QStringLiteral("#"), 120, Qt::AlignCenter);
            model->AddColumn(titles[1], 140, Qt::AlignCenter);
            break;
        case 2:
            model->AddColumn(QStringLiteral("#"), 45, Qt::AlignCenter);
            for (int c = 0; c < 4; ++c)
                model->AddColumn(titles[2], 120, Qt::AlignCenter);
            break;
        default:
            // The first three headings of the reset grid end in a right arrow, the fourth in a
            // down arrow.
            model->AddColumn(QStringLiteral("#"), 45, Qt::AlignCenter);
            for (int c = 0; c < 4; ++c)
                model->AddColumn(titles[3] + QChar(c < 3 ? 0x2192 : 0x2193), 120, Qt::AlignCenter);
            break;
        }
        for (int r = 0; r < shape.rows; ++r) {
            // In the last two grids only rows 0 and 8 get a label, marking where each state
            // begins; the rows between stay blank. The pick-up grid starts with state 0 and the
            // reset grid with state 1.
            QString label;
            if (g == 0)
                label = r < slotNames.size() ? slotNames[r] : QString();
            else if (g == 1)
                label = QStringLiteral("%1-%2").arg(S(624, "Terry knife")).arg(r + 1);
            else if (r == 0)
                label = state(g == 2 ? 0 : 1);
            else if (r == 8)
                label = state(g == 2 ? 1 : 0);
            CGridModel::Cells cells;
            cells.push_back(chaingrids::HeadingCell(label));
            // Each cell offers the full valve list and is limited to 1 up to the number of valves.
            // It starts out empty until Refresh sets its text.
            for (int c = 0; c < shape.columns; ++c) {
                auto cell = std::make_unique<CGridItemEx>(QVariant(QString()), 1, int(m_lstValves.size()));
                for (const QString& name : m_lstValves)
                    cell->AddOption(name);
                cells.push_back(std::move(cell));
            }
            model->AddRow(std::move(cells));
        }
        FitGrid(*grid, shape.rows, GridFitWidth::Fixed);
        inner->addWidget(grid);
        // Places the grids two by two: grid 2, the pick-up valves, goes to row 1, column 0. The
        // empty row and column 2 take the spare room.
        layout->addWidget(box, g / 2, g % 2, Qt::AlignLeft | Qt::AlignTop);
        m_grids[std::size_t(g)] = grid;
    }
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(2, 1);
}

void CMacValveDlg::Refresh()
{
    const WORD* valves = m_session.Block().m_Valve;
    for (int g = 0; g < 4; ++g) {
        const MacValveGrid shape = GetMacValveGrid(g);
        CGridModel* model = m_grids[std::size_t(g)]->GetGridModel();
        // The cells of a grid are stored row by row from its first word. In a grid with four
        // columns, row 2, column 1 is firstWord + 2 * 4 + 1, so firstWord + 9. Commit must follow
        // the same order.
        for (int r = 0; r < shape.rows; ++r)
            for (int c = 0; c < shape.columns; ++c)
                model->SetValue(r, c + 1,
                                QVariant(MacValveCellText(valves[shape.firstWord + r * shape.columns + c], m_lstValves, shape.emptyFallback)));
    }
}

bool CMacValveDlg::Commit()
{
    for (int g = 0; g < 4; ++g) {
        CTipGridCtrl* grid = m_grids[std::size_t(g)];
        // An edit still open in a cell is ended first, since the loop below reads only the model.
        if (grid->IsEditing())
            grid->setFocus(Qt::OtherFocusReason);
        const MacValveGrid shape = GetMacValveGrid(g);
        const CGridModel& model = *grid->GetGridModel();
        // The cells hold text and not numbers, so each one is parsed back to its valve number
        // before it is stored.
        for (int r = 0; r < shape.rows; ++r)
            for (int c = 0; c < shape.columns; ++c)
                m_session.SetValve(shape.firstWord + r * shape.columns + c,
                                   ParseValveNumber(model.GetValue(r, c + 1).toString()));
    }
    return true;
}
