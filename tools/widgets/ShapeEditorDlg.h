// The template shape editor: the 13 sizes in a list, the 49 shapes of the chosen size as a 7 x 7
// grid of tiles (column by column), the selected shape enlarged for painting and a tiled
// preview of it. The caller fills the copies, size and shape before DoModal and reads them back
// after IDOK; the edits reach nothing else. A plain dialog, not one of the program's dialog base:
// Return presses OK (the default button) and Escape cancels, whatever control has the focus.
#pragma once

#include "platform/MessageBox.h"
#include "tools/ShapeEditor.h"

#include <QDialog>

#include <array>

class CPatStatic;
class QListWidget;
class QLabel;
class QPushButton;

class CShapeEditorDlg : public QDialog, public ShapeEditorModel
{
    Q_OBJECT
public:
    static constexpr int kEditorZoom = 16;

    explicit CShapeEditorDlg(QWidget* parent = nullptr);
    ~CShapeEditorDlg() override;

    // Shows the dialog modally; IDOK or IDCANCEL.
    int DoModal();

    QListWidget* SizeList() const { return m_sizeList; }
    CPatStatic* Tile(int index) const { return m_tiles[static_cast<std::size_t>(index)]; }
    CPatStatic* Editor() const { return m_editor; }
    CPatStatic* Preview() const { return m_preview; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    // Fills the size list and the tiles when the dialog is first shown.
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void OnOK();
    void OnSizeChanged(int row);
    void OnTileClicked(int index);
    void OnEditorNotify();
    void SelectTileAndShow(int index);
    void ShowTiles();
    void ShowSelected();

    QListWidget* m_sizeList = nullptr;                      // 1045
    CPatStatic* m_preview = nullptr;                        // 1046
    CPatStatic* m_editor = nullptr;                         // 1747
    std::array<CPatStatic*, SHAPES_PER_SIZE> m_tiles{};     // 1048..1096
    QLabel* m_overview = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_initialised = false;
};
