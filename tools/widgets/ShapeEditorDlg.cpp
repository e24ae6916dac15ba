/*
 * Runs the template shape editor as a modal dialog on top of the data in ShapeEditorModel. The
 * constructor builds the controls, and the first show fills the size list and tiles from the size
 * and shape the caller has set. The selected tile, the enlarged editor and the preview all point
 * at the same bitmap, so painting a cell needs only repaints to appear in each. Choosing a size or
 * tile goes through the model first and then refreshes the controls. OK commits the edits before
 * closing, while Cancel closes without that step.
 */
#include "tools/widgets/ShapeEditorDlg.h"

#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tools/widgets/PatStatic.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTileSide = 32;
constexpr int kTileRows = 7;
constexpr int kPreviewWidth = 128;
constexpr int kPreviewHeight = 64;

// The size list's icon: a small grid of cells.
QIcon SizeIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    // The 4 x 4 cells of 6 pixels cover 4 to 27 in both directions, so the frame drawn at 3 and 28
    // encloses them exactly.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2 == 0) painter.fillRect(4 + 6 * x, 4 + 6 * y, 6, 6, Qt::black);
    painter.setPen(Qt::black);
    painter.drawRect(3, 3, 25, 25);
    return QIcon(pixmap);
}

} // namespace

CShapeEditorDlg::CShapeEditorDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ShapeEditorDlg"));
    setWindowTitle(LoadResString(IDS_SHAPE_EDITOR_CAPTION, QStringLiteral("Edit Template Shapes")));

    m_sizeList = new QListWidget(this);
    m_sizeList->setObjectName(QStringLiteral("SizeList"));
    m_sizeList->setIconSize(QSize(32, 32));
    m_sizeList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sizeList->setStyleSheet(QStringLiteral("QListWidget { background: #3399FF; color: black; }"));
    m_sizeList->setFixedWidth(m_sizeList->fontMetrics().horizontalAdvance(QStringLiteral("16x16")) + 32 + 48);

    auto* tileGrid = new QGridLayout;
    tileGrid->setSpacing(4);
    for (int i = 0; i < SHAPES_PER_SIZE; ++i) {
        auto* tile = new CPatStatic(this);
        tile->setObjectName(QStringLiteral("Tile%1").arg(i));
        // The fixed size keeps the grid even whatever the shape size, since a tile repeats its
        // bitmap to fill the area.
        tile->setFixedSize(kTileSide, kTileSide);
        // Column by column, seven tiles a column.
        tileGrid->addWidget(tile, i % kTileRows, i / kTileRows);
        // The index is captured by value because the loop variable is gone when the signal
        // arrives.
        connect(tile, &CPatStatic::clicked, this, [this, i] { OnTileClicked(i); });
        m_tiles[static_cast<std::size_t>(i)] = tile;
    }

    m_editor = new CPatStatic(this);
    m_editor->setObjectName(QStringLiteral("ShapeEditor"));
    // Sized for the largest shape; a smaller one leaves a margin, which the control paints in the
    // button colour.
    m_editor->setFixedSize(kEditorZoom * SHAPE_MAX_SIZE, kEditorZoom * SHAPE_MAX_SIZE);
    // One slot serves all three signals, because it looks at the modified flag rather than at
    // which signal came.
    for (auto signal : {&CPatStatic::clicked, &CPatStatic::doubleClicked, &CPatStatic::dragPainted})
        connect(m_editor, signal, this, &CShapeEditorDlg::OnEditorNotify);

    m_overview = new QLabel(LoadResString(IDS_SHAPE_EDITOR_OVERVIEW, QStringLiteral("Overview")), this);
    m_overview->setObjectName(QStringLiteral("OverviewLabel"));
    m_preview = new CPatStatic(this);
    m_preview->setObjectName(QStringLiteral("ShapePreview"));
    m_preview->setFixedSize(kPreviewWidth, kPreviewHeight);

    m_ok = new QPushButton(LoadResString(IDS_SHAPE_EDITOR_OK, QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_cancel = new QPushButton(LoadResString(IDS_SHAPE_EDITOR_CANCEL, QStringLiteral("Cancel")), this);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CShapeEditorDlg::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(m_editor);
    right->addWidget(m_overview);
    right->addWidget(m_preview);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_sizeList);
    top->addLayout(tileGrid);
    top->addSpacing(8);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
}

// The base classes are destroyed in reverse order, so ShapeEditorModel goes before QDialog deletes
// its child controls. Without the reset the controls would outlive the bitmaps they point at.
CShapeEditorDlg::~CShapeEditorDlg()
{
    // The controls show the tile bitmaps without owning them: let go before they go.
    for (CPatStatic* tile : m_tiles) tile->SetBitmap(nullptr);
    m_editor->SetBitmap(nullptr);
    m_preview->SetBitmap(nullptr);
}

int CShapeEditorDlg::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CShapeEditorDlg::showEvent(QShowEvent* event)
{
    // A show event comes each time the dialog appears; the guard keeps the sizes from being added
    // twice and the signal from being connected twice.
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CShapeEditorDlg::OnInitDialog()
{
    const QIcon icon = SizeIcon();
    for (int size = SHAPE_MIN_SIZE; size <= SHAPE_MAX_SIZE; ++size)
        m_sizeList->addItem(new QListWidgetItem(icon, FormatShapeName(size)));
    // An unusable size from the caller falls back to the smallest, so the row computed below
    // exists in the list.
    if (!IsValidShapeSize(m_nSize, m_nSize)) m_nSize = SHAPE_MIN_SIZE;
    BuildTiles(m_nSize);
    // The size on show is selected; choosing it changes nothing.
    m_sizeList->setCurrentRow(m_nSize - SHAPE_MIN_SIZE);
    // Connected only after the row is set, otherwise the initial selection would already run
    // OnSizeChanged.
    connect(m_sizeList, &QListWidget::currentRowChanged, this, &CShapeEditorDlg::OnSizeChanged);
    AssignTiles();
    ShowTiles();
    SelectTileAndShow(m_nShape);
}

void CShapeEditorDlg::ShowTiles()
{
    for (int i = 0; i < SHAPES_PER_SIZE; ++i) {
        CPatStatic* tile = m_tiles[static_cast<std::size_t>(i)];
        tile->SetBitmap(&m_hTiles[static_cast<std::size_t>(i)]);
        tile->m_nMode = CPatTileLogic::ModeTile;
        tile->m_nCellSize = 1;
        // Every edge is cleared here, so callers follow with SelectTileAndShow to mark the
        // selected tile again.
        tile->m_bEdge = FALSE;
        tile->update();
    }
}

void CShapeEditorDlg::ShowSelected()
{
    // A pointer into the tile array, not a copy: what is painted in the editor lands directly in
    // the tile's bitmap.
    QImage* bitmap = &m_hTiles[static_cast<std::size_t>(m_nShape)];
    m_preview->SetBitmap(bitmap);
    m_preview->m_nMode = CPatTileLogic::ModePreview;
    m_preview->m_nCellSize = 1;
    m_editor->SetBitmap(bitmap);
    m_editor->m_nMode = CPatTileLogic::ModeEnlarged;
    m_editor->m_nCellSize = kEditorZoom;
    m_preview->update();
    m_editor->update();
}

void CShapeEditorDlg::SelectTileAndShow(int index)
{
    const Selection selection = SelectTile(index);
    if (!selection.selected) return;
    // m_nShape is read only after SelectTile has accepted the index, so it names the newly
    // selected tile.
    CPatStatic* tile = m_tiles[static_cast<std::size_t>(m_nShape)];
    tile->m_bEdge = TRUE;
    tile->update();
    // A negative value means no earlier tile has to lose its edge.
    if (selection.unhighlighted >= 0) {
        CPatStatic* previous = m_tiles[static_cast<std::size_t>(selection.unhighlighted)];
        previous->m_bEdge = FALSE;
        previous->update();
    }
    ShowSelected();
}

void CShapeEditorDlg::OnTileClicked(int index)
{
    // A click on the selected tile is ignored, as its edge and bitmap are already on show.
    if (index != m_nShape) SelectTileAndShow(index);
}

void CShapeEditorDlg::OnEditorNotify()
{
    // The press and double-click signals are also sent when no cell changed, so the flag filters
    // those out. It is reset at once so that the next signal reports only new painting.
    if (!m_editor->m_bModified) return;
    m_editor->m_bModified = FALSE;
    ShapeEditorModel::OnTileEdited();
    ShowSelected();
    m_tiles[static_cast<std::size_t>(m_nShape)]->update();
}

void CShapeEditorDlg::OnSizeChanged(int row)
{
    // Rows start at the smallest size: if that is 4, row 3 means size 7. When the model declines
    // the change, the tiles and selection stay as they are.
    if (!ChangeSize(row + SHAPE_MIN_SIZE)) return;
    ShowTiles();
    SelectTileAndShow(0);
}

void CShapeEditorDlg::OnOK()
{
    // Committing must come before accept, which ends exec and lets the caller read the results.
    CommitTileEdits();
    accept();
}
