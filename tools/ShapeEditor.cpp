/*
 * Moves shape pictures between the settings' shapes, the editor's copies and the tile images.
 * BuildTiles renders one size from the copies, painting marks tiles in m_setEdited, and
 * CommitTileEdits turns the marked images back into row words. ChangeSize runs that cycle in a
 * fixed order, since the tiles hold only one size at a time. ApplyShapeEditorResult reads the
 * copies alone, so painted tiles have to be committed before it is called.
 */
#include "tools/ShapeEditor.h"

#include "common/StringTable.h"
#include "platform/MessageBox.h"
#include "tools/ToolSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr COLORREF kGround = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(0, 0, 0);

} // namespace

void ShapeEditorModel::FreeShapes()
{
    for (auto& copy : m_pShapeCopies) copy.reset();
}

void ShapeEditorModel::SelectShape(int index)
{
    m_nShape = index >= 0 && index < SHAPES_PER_SIZE ? index : 0;
}

ShapeArray* ShapeEditorModel::Copy(int size) const
{
    // Sizes map to slots from SHAPE_MIN_SIZE up: size 4 is slot 0, size 16 is slot 12. The check
    // comes first because it keeps the index inside the array.
    if (!IsValidShapeSize(size, size)) return nullptr;
    ShapeArray* copy = m_pShapeCopies[static_cast<std::size_t>(size - SHAPE_MIN_SIZE)].get();
    return copy && copy->Size() == size ? copy : nullptr;
}

void ShapeEditorModel::BuildTiles(int size)
{
    for (int i = 0; i < SHAPES_PER_SIZE; ++i)
        m_hTiles[static_cast<std::size_t>(i)] = CreateShapeBitmap(kGround, size, i, m_pShapeCopies, kInk);
}

ShapeEditorModel::Selection ShapeEditorModel::SelectTile(int index)
{
    Selection result;
    if (index < 0 || index >= SHAPES_PER_SIZE || m_hTiles[static_cast<std::size_t>(index)].isNull()) return result;
    result.selected = true;
    m_nShape = index;
    if (m_nPrevShape != m_nShape) {
        result.unhighlighted = m_nPrevShape;
        m_nPrevShape = m_nShape;
    }
    return result;
}

void ShapeEditorModel::CommitTileEdits()
{
    if (m_setEdited.empty()) return;
    ShapeArray* copy = Copy(m_nSize);
    for (int tile : m_setEdited) {
        const QImage& bitmap = m_hTiles[static_cast<std::size_t>(tile)];
        if (!copy || bitmap.isNull() || bitmap.width() < m_nSize || bitmap.height() < m_nSize) continue;
        // The tile read as a black-and-white picture, row 0 at the top: dark cells are ink.
        std::vector<BYTE> rows(static_cast<std::size_t>(4 * m_nSize), 0);
        // Rows are four bytes apart, the alignment of DIB rows, with the leftmost cell in the top
        // bit. Light cells set their bit and ink stays 0: a light cell at x 10, y 2 sets 0x20 in
        // byte 9.
        for (int y = 0; y < m_nSize; ++y)
            for (int x = 0; x < m_nSize; ++x)
                if (qGray(bitmap.pixel(x, y)) >= 128) rows[static_cast<std::size_t>(4 * y + x / 8)] |= BYTE(0x80u >> (x % 8));
        std::vector<WORD> words(static_cast<std::size_t>(m_nSize));
        WordsFromDibRows(rows.data(), m_nSize, words.data());
        for (int y = 0; y < m_nSize; ++y) copy->SetRowWord(tile, y, words[static_cast<std::size_t>(y)]);
    }
    m_setEdited.clear();
}

bool ShapeEditorModel::ChangeSize(int size)
{
    if (size == m_nSize || !IsValidShapeSize(size, size)) return false;
    // Must run before m_nSize changes: the commit uses m_nSize both to find the copy and to read
    // the tiles, and BuildTiles then replaces the images.
    CommitTileEdits();
    m_nSize = size;
    BuildTiles(size);
    AssignTiles();
    SelectTile(0);
    return true;
}

bool ApplyShapeEditorResult(ToolSettingsEx& settings, const ShapeEditorModel& editor, const QString& folder)
{
    // Copied before any saving, so the settings hold the edited shapes even when false is returned
    // below.
    CopyShapes(editor.m_pShapeCopies, settings.m_pShapes);
    if (IsValidShapeSize(editor.m_nSize, editor.m_nSize)) settings.m_nTemplateSize = static_cast<BYTE>(editor.m_nSize);
    if (editor.m_nShape >= 0 && editor.m_nShape < SHAPES_PER_SIZE)
        settings.m_nTemplateShape = static_cast<BYTE>(editor.m_nShape);

    // The shapes folder is made on the first save.
    if (folder.isEmpty() || (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))) {
        HosMessageBox(LoadResString(IDS_SHAPES_NOT_SAVED,
                                    QStringLiteral("The template shapes could not be saved in the folder %1.\n"
                                                   "The changed shapes are used until the program ends."))
                          .arg(QDir::toNativeSeparators(folder)),
                      LoadResString(IDS_SHAPES_PROMPT, QStringLiteral("Prompt")), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return SaveShapeFiles(settings.m_pShapes, folder);
}
