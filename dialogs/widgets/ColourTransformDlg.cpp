/*
 * Lets the user set a target colour for each source colour of a picture and then converts the
 * picture. The colour map in m_model is the shared state: showing the dialog lays it out as grid
 * rows, and OnOK rebuilds it from those rows before handing it to Convert. The converted image
 * stays in m_hResult. Run wraps the whole sequence for callers with plain values and copies the
 * image out only on success.
 */
#include "dialogs/widgets/ColourTransformDlg.h"

#include "common/StringTable.h"
#include "common/widgets/ColourPickerCB.h"
#include "dialogs/ColourDialogs.h"
#include "dialogs/SmallDialogStrings.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QIcon Swatch(COLORREF colour)
{
    QPixmap pixmap(28, 14);
    pixmap.fill(QColor::fromRgb(ColorRefToRgb(colour)));
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// The legend's colour is cast to COLORREF so that both sides compare as the same type. An unnamed
// colour gives an empty text beside its swatch.
QString LegendName(const QList<tagCOLOROBJ>& legend, COLORREF colour)
{
    for (const tagCOLOROBJ& entry : legend)
        if (COLORREF(entry.m_crColor) == colour)
            return entry.m_strName;
    return {};
}

} // namespace

CCrTransformDlg::CCrTransformDlg(QWidget* parent) : CDialogEx(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(LoadResString(IDS_TRANSFORM_CAPTION, QStringLiteral("Colour Transform")));
    auto* layout = new QHBoxLayout(this);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("TransformGrid"));
    m_grid->setHorizontalHeaderLabels({LoadResString(IDS_TRANSFORM_SOURCE, QStringLiteral("Source")),
                                       QStringLiteral("#"),
                                       LoadResString(IDS_TRANSFORM_TARGET, QStringLiteral("Convert to"))});
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(0, 110);
    m_grid->setColumnWidth(1, 30);
    m_grid->setColumnWidth(2, 150);
    // A minimum, not a fixed size: the grid has the stretch in the layout and takes the extra
    // width when the dialog grows.
    m_grid->setMinimumSize(300, 260);
    layout->addWidget(m_grid, 1);

    auto* side = new QVBoxLayout;
    m_sourceInfo = new QLabel(this);
    m_sourceInfo->setObjectName(QStringLiteral("SourceInfo"));
    m_targetInfo = new QLabel(this);
    m_targetInfo->setObjectName(QStringLiteral("TargetInfo"));
    for (QLabel* info : {m_sourceInfo, m_targetInfo}) {
        info->setFrameShape(QFrame::StyledPanel);
        info->setMinimumWidth(170);
        info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        info->setMargin(4);
        side->addWidget(info);
    }
    side->addStretch(1);
    m_ok = new QPushButton(LoadResString(IDS_SMALL_OK, QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("IDOK"));
    m_cancel = new QPushButton(LoadResString(IDS_SMALL_CANCEL, QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("IDCANCEL"));
    side->addWidget(m_ok);
    side->addWidget(m_cancel);
    layout->addLayout(side);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CCrTransformDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

// The grid and both information texts are rebuilt at every show, so the model's map, sizes and
// colour counts must be set before DoModal. Combo choices that never reached the map through OnOK
// are lost when the dialog is shown again.
void CCrTransformDlg::showEvent(QShowEvent* event)
{
    FillGrid();
    m_sourceInfo->setText(TransformInfoText(IDS_TRANSFORM_SOURCE_INFO, m_model.m_nSrcWidth, m_model.m_nSrcHeight,
                                            IDS_TRANSFORM_COLOURS, m_model.m_nSrcColorCount));
    m_targetInfo->setText(TransformInfoText(IDS_TRANSFORM_TARGET_INFO, m_model.m_nDstWidth, m_model.m_nDstHeight,
                                            IDS_TRANSFORM_SHOWN_COLOURS, m_model.m_nDstColorCount));
    CDialogEx::showEvent(event);
}

void CCrTransformDlg::FillGrid()
{
    // Painting is held back while the rows are replaced and must be switched on again at the end,
    // or the grid would stay frozen.
    m_grid->setUpdatesEnabled(false);
    // Going through zero rows discards the cells and combos of an earlier show before the new rows
    // are made.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_model.m_colorMap.size()));
    int row = 0;
    for (const auto& [source, target] : m_model.m_colorMap) {
        auto* sourceItem = new QTableWidgetItem(Swatch(source), LegendName(m_model.SourceColors(), source));
        // The cell's text is just a name and may be empty, so the colour value itself is kept with
        // the item; OnOK reads it back from here.
        sourceItem->setData(Qt::UserRole, uint(source));
        sourceItem->setFlags(Qt::ItemIsEnabled); // shown in its colour, not editable
        m_grid->setItem(row, 0, sourceItem);
        auto* number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(QColor(210, 210, 210));
        number->setFlags(Qt::NoItemFlags);
        m_grid->setItem(row, 1, number);
        auto* combo = new CColourPickerCB(m_grid);
        combo->setObjectName(QStringLiteral("Target%1").arg(row));
        // The target list has to be in place before FillColourList makes the entries from it.
        combo->GetColourList() = m_model.TargetColors();
        combo->FillColourList();
        for (int i = 0; i < combo->count(); ++i) {
            // Preselects the proposed target. The first entry of that colour wins; without one,
            // the combo keeps the selection it had after filling.
            if (combo->GetItemColour(i) == target) {
                combo->setCurrentIndex(i);
                break;
            }
        }
        m_grid->setCellWidget(row, 2, combo);
        ++row;
    }
    m_grid->setUpdatesEnabled(true);
}

void CCrTransformDlg::OnOK()
{
    if (!m_grid) {
        HosMessageBox(LoadResString(IDS_INVALID_SETTING, QStringLiteral("Invalid setting!")), windowTitle(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Clearing the map loses nothing, as each row holds its source colour in the item and its
    // target in the combo.
    m_model.m_colorMap.clear();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QTableWidgetItem* sourceItem = m_grid->item(row, 0);
        const auto* combo = qobject_cast<CColourPickerCB*>(m_grid->cellWidget(row, 2));
        if (!sourceItem || !combo) continue;
        const COLORREF target = combo->GetItemColour(combo->currentIndex());
        // A row whose combo gives no colour is left out of the map, so Convert gets no entry for
        // that source.
        if (target == CLR_INVALID) continue;
        m_model.m_colorMap.emplace(COLORREF(sourceItem->data(Qt::UserRole).toUInt()), target);
    }

    // Override cursors stack in Qt, so each set needs its restore; a return added in between would
    // leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hResult = QImage();
    QProgressBar* bar = nullptr;
    // With an empty map no bar is made, though Convert is still called; the callback therefore
    // tests the pointer.
    if (!m_model.m_colorMap.empty()) {
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("TransformProgress"));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        // The bar lies outside the layout, centred by hand: in a dialog of 600 by 300 it starts at
        // 220, 140.
        bar->setGeometry(width() / 2 - 80, height() / 2 - 10, 160, 20);
        bar->show();
    }
    m_hResult = m_model.Convert(m_model.m_colorMap, [bar](int percent) {
        if (bar) bar->setValue(percent);
    });
    // The callback writes to the bar during Convert, so it can't be deleted earlier.
    delete bar;
    QApplication::restoreOverrideCursor();
    // The dialog ends with IDOK even when the image is null, which is why Run tests both.
    accept();
}

// The colour lists go in before the picture, following the model's order of use. On every false
// return the caller's result stays untouched.
bool CCrTransformDlg::Run(QWidget* parent, const QImage& picture, const QList<tagCOLOROBJ>& sourceColors,
                          const QList<tagCOLOROBJ>& targetColors, const std::set<COLORREF>& excluded,
                          int targetWidth, int targetHeight, QImage& result)
{
    CCrTransformDlg dlg(parent);
    dlg.SetSourceColors(sourceColors);
    dlg.SetTargetColors(targetColors);
    if (!dlg.SetSourceBitmap(picture, excluded)) {
        // An empty target list is named as the cause first, even when the picture is null too.
        HosMessageBox(targetColors.isEmpty()
                          ? LoadResString(IDS_TRANSFORM_NO_TARGETS,
                                          QStringLiteral("The list of target colours is empty; the colours cannot be "
                                                         "converted."))
                          : LoadResString(IDS_INVALID_SETTING, QStringLiteral("Invalid setting!")),
                      dlg.windowTitle(), MB_OK | MB_ICONERROR);
        return false;
    }
    dlg.Model().m_nDstWidth = targetWidth;
    dlg.Model().m_nDstHeight = targetHeight;
    if (dlg.DoModal() != IDOK || dlg.m_hResult.isNull()) return false;
    result = dlg.m_hResult;
    return true;
}
