/*
 * Builds the row of controls for one tool's options and links each to its command.
 * CPropertiesViewBar walks the toolbar's button ids, makes a widget for each and hands it to a
 * CPropertiesToolBar, which spreads the widgets over as many rows as the width needs. The user's
 * choices leave through m_services.run as a ToolOptionValue, while enabled state and tips come
 * back from the command's QAction. The m_controls map ties an id to its widget and serves the
 * later lookups and updates.
 */
#include "shell/widgets/ToolOptionsPane.h"

#include "common/widgets/ToolbarComboButtons.h"
#include "shell/SettingsCommands.h"
#include "tools/ToolSettings.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSeparatorWidth = 8;
const QColor kPaneColour(204, 204, 204);

// A separator between groups of buttons: a thin vertical line.
class CSeparator : public QWidget
{
public:
    // The fixed width must equal the width FlowItems reports for a separator, or the placement
    // would not match the widget.
    explicit CSeparator(QWidget* parent) : QWidget(parent) { setFixedWidth(kSeparatorWidth); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QStyleOption option;
        option.initFrom(this);
        option.rect = QRect(width() / 2 - 1, 3, 2, height() - 6);
        // The horizontal state describes the toolbar, not the line: in a horizontal bar the style
        // draws its separators upright.
        option.state |= QStyle::State_Horizontal;
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &p, this);
    }
};

} // namespace

// --- CPropertiesToolBar ---------------------------------------------------------------------------

CPropertiesToolBar::CPropertiesToolBar(UINT toolbarId, QWidget* parent) : QWidget(parent), m_nToolbarId(toolbarId)
{
    setObjectName(QStringLiteral("OptionsToolBar%1").arg(toolbarId));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

// The bar becomes the widget's parent and so owns it. m_items and m_separator run in parallel, so
// both must grow together.
void CPropertiesToolBar::AddItem(QWidget* widget)
{
    widget->setParent(this);
    m_items.push_back(widget);
    m_separator.push_back(false);
}

void CPropertiesToolBar::AddSeparator()
{
    m_items.push_back(new CSeparator(this));
    m_separator.push_back(true);
}

int CPropertiesToolBar::RowHeight() const
{
    int height = 0;
    // Separators are left out because they stretch to the row height; the tallest real control
    // sets it, plus 2 pixels.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (!m_separator[i])
            height = std::max(height, m_items[i]->sizeHint().height());
    return height + 2;
}

std::vector<OptionFlowItem> CPropertiesToolBar::FlowItems() const
{
    std::vector<OptionFlowItem> items;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        OptionFlowItem item;
        item.separator = m_separator[i];
        // A control whose minimum width exceeds its hint, such as a widened field, still gets
        // enough room.
        item.width = item.separator ? kSeparatorWidth : std::max(m_items[i]->sizeHint().width(), m_items[i]->minimumWidth());
        items.push_back(item);
    }
    return items;
}

int CPropertiesToolBar::heightForWidth(int width) const
{
    int height = 0;
    // Runs the same placement as Arrange but takes only the total height. The 2 pixels added below
    // are one above and one beneath the rows, and Arrange moves the items down by that one.
    PlaceOptionItems(FlowItems(), width, RowHeight(), &height);
    return height > 0 ? height + 2 : 0;
}

QSize CPropertiesToolBar::sizeHint() const
{
    // The width of everything in a single row: items of 24, 8 and 24 pixels give 2 + 56 = 58.
    int width = 2;
    for (const OptionFlowItem& item : FlowItems())
        width += item.width;
    return QSize(width, m_items.empty() ? 0 : RowHeight() + 2);
}

QSize CPropertiesToolBar::minimumSizeHint() const
{
    int width = 0;
    // The bar can shrink until its widest item just fits; the height is then that of the many rows
    // this width causes.
    for (const OptionFlowItem& item : FlowItems())
        width = std::max(width, item.width + 2);
    return QSize(width, heightForWidth(width));
}

void CPropertiesToolBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void CPropertiesToolBar::Arrange()
{
    const int rowHeight = RowHeight();
    const std::vector<OptionFlowPlace> places = PlaceOptionItems(FlowItems(), width(), rowHeight);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QWidget* item = m_items[i];
        // The placement may leave an item out, and it must be hidden, or it would stay at its old
        // position. Items that come back after a resize are shown again here.
        item->setVisible(places[i].shown);
        if (!places[i].shown)
            continue;
        // Each item sits in the middle of its row at its own height.
        QRect rect = places[i].rect.translated(0, 1);
        const int h = m_separator[i] ? rowHeight : std::min(rowHeight, item->sizeHint().height());
        // setTop moves the top edge and leaves the bottom, which changes the height, so the height
        // is set after it. With a row of 24 and a control of 20, the control starts 2 pixels down.
        rect.setTop(rect.top() + (rowHeight - h) / 2);
        rect.setHeight(h);
        item->setGeometry(rect);
    }
}

void CPropertiesToolBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionToolBar option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.lineWidth = 0;
    style()->drawControl(QStyle::CE_ToolBar, &option, &p, this);
}

// --- CPropertiesViewBar ---------------------------------------------------------------------------

CPropertiesViewBar::CPropertiesViewBar(const ToolOptionsBar& bar, OptionsPaneServices services, const CMoveTool* tool,
                                       QWidget* parent)
    : QWidget(parent), m_bar(bar), m_services(std::move(services))
{
    setObjectName(QStringLiteral("ToolOptions%1").arg(bar.toolbarId));
    Build(tool);
}

void CPropertiesViewBar::Build(const CMoveTool* tool)
{
    // Toolbar id 0 means a tool without options: no toolbar is made, and the size methods and
    // resizeEvent check for that.
    if (m_bar.toolbarId == 0)
        return;
    m_pToolBar = new CPropertiesToolBar(m_bar.toolbarId, this);
    for (UINT id : OptionsToolbarButtons(m_bar.toolbarId)) {
        if (id == kUnnamedOptionButton)
            continue;
        const OptionControl control = OptionControlOf(m_bar.toolbarId, id);
        if (control == OptionControl::Separator) {
            m_pToolBar->AddSeparator();
            continue;
        }
        // A control that could not be made is left out of both the toolbar and the map, so later
        // lookups of its id give null.
        if (QWidget* widget = MakeControl(id, control, tool)) {
            m_pToolBar->AddItem(widget);
            m_controls[id] = widget;
        }
    }
}

QWidget* CPropertiesViewBar::MakeControl(UINT id, OptionControl control, const CMoveTool* tool)
{
    // The settings are read while the controls are built, so the fields and lists start with the
    // values of that moment.
    const ToolSettingsEx& settings = *GetToolSettings();
    switch (control) {
    case OptionControl::Button: {
        QAction* action = m_services.action ? m_services.action(id) : nullptr;
        if (!action)
            return nullptr;
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("Option%1").arg(id));
        // The default action supplies icon, tips, enabled and checked state and is triggered by
        // the click, so this button needs neither Follow nor a connection of its own.
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return button;
    }
    case OptionControl::AngleText: {
        auto* button = new QToolButton;
        button->setObjectName(QStringLiteral("Option%1").arg(id));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The pane's angle button is a label: it reads "Angle" whatever the tool's angle.
        button->setText(AngleButtonText());
        Follow(button, id);
        return button;
    }
    case OptionControl::TextEdit:
    case OptionControl::CountEdit: {
        auto* edit = new QLineEdit;
        edit->setObjectName(QStringLiteral("Option%1").arg(id));
        edit->setFixedWidth(OptionControlWidth(control));
        if (control == OptionControl::TextEdit) {
            edit->setMaxLength(kTextEditMaxChars);
            edit->setText(settings.Text());
        } else {
            // Up to nine digits: the largest entry, 999999999, still fits a 32-bit int. An empty
            // field is accepted as well.
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edit));
            edit->setText(QString::number(settings.m_nInsertCount));
        }
        // Reports when Return is pressed or the focus leaves, not at each key, so half-typed
        // values do not reach the command. The count is passed as text too.
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, id] {
            ToolOptionValue value;
            value.text = edit->text();
            if (m_services.run)
                m_services.run(id, value);
        });
        Follow(edit, id);
        return edit;
    }
    case OptionControl::FontNameCombo: {
        auto* button = new CBCGPToolbarFontComboEx(id, OptionControlWidth(control));
        QFontComboBox* fonts = button->GetFontComboBox();
        NameComboButton(button, id);
        fonts->setEditable(false);
        // Set before the signal is connected: currentFontChanged also fires for changes made from
        // code, and the command would otherwise run while the pane is being built.
        fonts->setCurrentFont(QFont(settings.m_lf.FaceName()));
        connect(fonts, &QFontComboBox::currentFontChanged, this, [this, id](const QFont& font) {
            ToolOptionValue value;
            value.text = font.family();
            if (m_services.run)
                m_services.run(id, value);
            // The sizes on offer depend on the face, so the size list is renewed after the new
            // face was reported. Without a size combo this does nothing.
            RebuildFontSizes(font.family());
        });
        Follow(button, id);
        return button;
    }
    default:
        return MakeCombo(id, control, tool);
    }
}

void CPropertiesViewBar::NameComboButton(CBCGPToolbarComboBoxButtonEx* button, UINT id) const
{
    button->setObjectName(QStringLiteral("Option%1").arg(id));
    button->GetComboBox()->setObjectName(QStringLiteral("Combo%1").arg(id));
    // The command's short name is the caption under the combo.
    if (QAction* action = m_services.action ? m_services.action(id) : nullptr)
        button->SetText(action->iconText());
    button->SetTextBelow(true);
}

// Makes the combo, fills it, selects the entry for the present settings and only then connects it.
// An id whose control kind has no case below gets an empty list.
QWidget* CPropertiesViewBar::MakeCombo(UINT id, OptionControl control, const CMoveTool* tool)
{
    const ToolSettingsEx& settings = *GetToolSettings();
    // The option lists sit in the lower half of their button, the font size 7 pixels below its
    // top beside the font name; the size is chosen from the list only.
    CBCGPToolbarComboBoxButtonEx* button = control == OptionControl::FontSizeCombo
                                               ? new CBCGPToolbarFontSizeComboEx(id, OptionControlWidth(control))
                                               : new CBCGPToolbarComboBoxButtonEx(id, OptionControlWidth(control));
    QComboBox* combo = button->GetComboBox();
    combo->setEditable(false);
    NameComboButton(button, id);
    std::vector<OptionComboEntry> entries;
    int selected = -1;
    switch (control) {
    case OptionControl::LineAngleCombo:
        entries = LineAngleEntries(settings);
        selected = LineAngleEntryIndex(settings);
        break;
    case OptionControl::DashCombo:
        entries = DashEntries(settings);
        selected = DashEntryIndex(settings);
        break;
    case OptionControl::RatioCombo:
        entries = RatioEntries();
        selected = RatioEntryIndex(settings);
        break;
    case OptionControl::RotationCombo:
        entries = RotationEntries(settings);
        selected = RotationEntryIndex(tool);
        break;
    case OptionControl::FontSizeCombo: {
        // FillFontSizes finds the combo through m_controls, so it must be entered before the call;
        // Build stores the same widget again afterwards.
        m_controls[id] = button;
        FillFontSizes(settings.m_lf.FaceName(), -1);
        // The size that gives the font's height on the pattern view, else the stored position.
        const int dpi = m_services.fontDpiY ? m_services.fontDpiY() : 0;
        // The stored position is limited to the last entry, which gives -1, no selection, when the
        // list is empty.
        int position = std::min(settings.m_nFontSizeIndex, combo->count() - 1);
        // With no resolution available (dpi 0) the search is skipped and the stored position
        // stands.
        for (int i = 0; dpi > 0 && i < combo->count(); ++i)
            if (FontHeightFromTwips(combo->itemData(i).toInt(), dpi) == settings.m_lf.lfHeight) {
                position = i;
                break;
            }
        combo->setCurrentIndex(position);
        break;
    }
    default:
        break;
    }
    for (const OptionComboEntry& entry : entries)
        combo->addItem(entry.text, entry.data);
    // The font size was selected above; selected is still -1 for it and would clear that choice.
    if (control != OptionControl::FontSizeCombo)
        combo->setCurrentIndex(selected);
    // activated fires for the user's choice only, so the setCurrentIndex calls elsewhere in this
    // class do not run the command.
    connect(combo, &QComboBox::activated, this, [this, combo, id, control](int index) {
        ToolOptionValue value;
        value.index = index;
        value.data = combo->itemData(index).toInt();
        // The resolution is asked for at the time of the choice, as it may differ from the one the
        // list was built with.
        if (control == OptionControl::FontSizeCombo)
            value.dpiY = m_services.fontDpiY ? m_services.fontDpiY() : 0;
        if (m_services.run)
            m_services.run(id, value);
    });
    Follow(button, id);
    return button;
}

// Keeps a control that is not driven by a default action in step with its command's enabled state
// and tips.
void CPropertiesViewBar::Follow(QWidget* control, UINT id)
{
    QAction* action = m_services.action ? m_services.action(id) : nullptr;
    if (!action)
        return;
    const auto follow = [control, action] {
        control->setEnabled(action->isEnabled());
        control->setToolTip(action->toolTip());
        control->setStatusTip(action->statusTip());
    };
    follow();
    // The control is the context of the connection, so the link ends when the control is destroyed
    // and the captured pointer is not used after that.
    connect(action, &QAction::changed, control, follow);
}

// Fills the size list for a face, with each entry's data in twips, 20 to the point. A positive
// twips value is also selected; zero or less leaves the selection to the caller.
void CPropertiesViewBar::FillFontSizes(const QString& face, int twips)
{
    QComboBox* combo = Combo(toolopt::kFontSize);
    if (!combo)
        return;
    QList<int> points = QFontDatabase::pointSizes(face);
    if (points.isEmpty())
        points = QFontDatabase::standardSizes();
    // A size the face does not list is added in its sorted place: 220 twips is 11 points and goes
    // between 10 and 12, where findData can then find it.
    if (twips > 0 && !points.contains(twips / 20)) {
        points.append(twips / 20);
        std::sort(points.begin(), points.end());
    }
    combo->clear();
    for (int size : points)
        combo->addItem(QString::number(size), size * 20);
    if (twips > 0)
        combo->setCurrentIndex(combo->findData(twips));
}

void CPropertiesViewBar::RebuildFontSizes(const QString& face)
{
    QComboBox* combo = Combo(toolopt::kFontSize);
    if (!combo)
        return;
    // -2 stands for no size, and FillFontSizes selects nothing for it.
    const int previous = combo->currentIndex() >= 0 ? combo->currentData().toInt() : -2;
    const QList<int> points = QFontDatabase::pointSizes(face);
    // The face's own sizes; the size shown before stays where the face lacks it.
    const int current = previous > 0 && (points.isEmpty() || points.contains(previous / 20)) ? previous : -2;
    FillFontSizes(face, KeptFontSizeTwips(current, previous));
}

QToolButton* CPropertiesViewBar::Button(UINT id) const
{
    // An unknown id and a control of another type both give null, so callers must check the
    // result.
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QToolButton*>(it->second.data());
}

QComboBox* CPropertiesViewBar::Combo(UINT id) const
{
    const auto it = m_controls.find(id);
    if (it == m_controls.end())
        return nullptr;
    // The combos sit inside a button widget, which is unwrapped here; a plain combo box in the map
    // is returned as it is.
    if (auto* button = qobject_cast<CBCGPToolbarComboBoxButtonEx*>(it->second.data()))
        return button->GetComboBox();
    return qobject_cast<QComboBox*>(it->second.data());
}

CBCGPToolbarComboBoxButtonEx* CPropertiesViewBar::ComboButton(UINT id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<CBCGPToolbarComboBoxButtonEx*>(it->second.data());
}

QLineEdit* CPropertiesViewBar::Edit(UINT id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QLineEdit*>(it->second.data());
}

void CPropertiesViewBar::UpdateStates(const std::function<CommandState(UINT id)>& state)
{
    if (QComboBox* rotation = Combo(toolopt::kRotationCombo)) {
        const CommandState s = state(toolopt::kRotationCombo);
        // An index outside the list is ignored, and an unchanged one is not set again. The change
        // raises no activated signal, so it is not sent back as a command.
        if (s.comboIndex >= 0 && s.comboIndex < rotation->count() && rotation->currentIndex() != s.comboIndex)
            rotation->setCurrentIndex(s.comboIndex);
    }
}

void CPropertiesViewBar::ShowCount(int count)
{
    // setText does not raise editingFinished, so showing a count does not run the count command.
    if (QLineEdit* edit = Edit(settingscmd::kCountEdit))
        edit->setText(QString::number(count));
}

int CPropertiesViewBar::heightForWidth(int width) const
{
    return m_pToolBar ? m_pToolBar->heightForWidth(width) : 0;
}

QSize CPropertiesViewBar::sizeHint() const
{
    // 200 pixels is the assumed pane width; the height is what the rows need at that width.
    return QSize(200, m_pToolBar ? heightForWidth(200) : 0);
}

QSize CPropertiesViewBar::minimumSizeHint() const
{
    // The height is given as 0 because resizeEvent sets the real minimum height once the width is
    // known.
    return QSize(m_pToolBar ? m_pToolBar->minimumSizeHint().width() : 0, 0);
}

void CPropertiesViewBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_pToolBar)
        return;
    // The row count depends on the width, so the height is worked out anew at each resize. Giving
    // the toolbar its new geometry makes it place its items again.
    const int height = m_pToolBar->heightForWidth(width());
    m_pToolBar->setGeometry(0, 0, width(), height);
    // The pane keeps room for every row of its toolbar.
    if (minimumHeight() != height)
        setMinimumHeight(height);
}

void CPropertiesViewBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Colours the whole pane; the toolbar is a child and paints itself over the upper part.
    p.fillRect(rect(), kPaneColour);
}
