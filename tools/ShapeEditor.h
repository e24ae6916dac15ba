// The template shape editor without its window: the copies of the 13 shape sizes it edits, the
// 49 tile bitmaps of the size on show, which tile is selected, which tiles were painted and how
// their bitmaps go back into the copies; and what the main window does with the result.
#pragma once

#include "platform/WinTypes.h"
#include "tools/TemplateShapes.h"

#include <QImage>
#include <QString>
#include <array>
#include <set>

struct ToolSettingsEx;

// String-table entries of the shape editor.
constexpr UINT IDS_SHAPE_EDITOR_CAPTION = 47620;   // "花样编辑"
constexpr UINT IDS_SHAPE_EDITOR_OVERVIEW = 47621;  // "Overview"
constexpr UINT IDS_SHAPE_EDITOR_OK = 47622;
constexpr UINT IDS_SHAPE_EDITOR_CANCEL = 47623;
constexpr UINT IDS_SHAPES_NOT_SAVED = 47624;       // %1: the folder
constexpr UINT IDS_SHAPES_PROMPT = 552;            // "提示"
constexpr UINT IDS_SHAPES_FILES_NOT_SAVED = 47625; // the headline above the files that failed

class ShapeEditorModel
{
public:
    // What a tile selection changed: the tile that lost its highlight (-1 when none).
    struct Selection
    {
        bool selected = false;
        int unhighlighted = -1;
    };

    int m_nSize = SHAPE_MIN_SIZE;         // the size on show, 4..16
    int m_nShape = 0;                     // the selected tile, 0..48
    int m_nPrevShape = 0;                 // the tile selected before
    ShapeSet m_pShapeCopies;              // the copies edited, index size - 4
    std::array<QImage, SHAPES_PER_SIZE> m_hTiles; // the tiles of the size on show
    std::set<int> m_setEdited;            // tiles painted since the last commit

    // Frees the 13 copies.
    void FreeShapes();
    // An index above 48 selects shape 0.
    void SelectShape(int index);
    // The 49 tiles of the size (ground white, ink black) from the copies.
    void BuildTiles(int size);
    // After the tiles are built: the current tile becomes the previous one too.
    void AssignTiles() { m_nPrevShape = m_nShape; }
    // Selects a tile; nothing when the index is out of range or the tile has no bitmap.
    Selection SelectTile(int index);
    // The selected tile was painted.
    void OnTileEdited() { m_setEdited.insert(m_nShape); }
    // Writes the painted tiles back into the copies of the size on show.
    void CommitTileEdits();
    // Shows another size: commits the painted tiles, builds the new size's tiles and selects
    // tile 0. False (nothing done) for the size on show or an invalid one.
    bool ChangeSize(int size);

    // The copy of a size; null when missing or the size is invalid.
    ShapeArray* Copy(int size) const;
};

// Hands the edited shapes to the settings after OK: copies them into the global shapes, takes
// the chosen size and shape as the current template and writes the shape files into the folder,
// creating it when missing. A folder that cannot be made is reported here; a file that cannot
// be written is reported by SaveShapeFiles and keeps the file that was there. False when the
// shapes could not all be saved (they stay in use for this run).
bool ApplyShapeEditorResult(ToolSettingsEx& settings, const ShapeEditorModel& editor, const QString& folder);
