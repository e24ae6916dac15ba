// A combo box of colours: each item shows a swatch and the colour's name, its item data is the
// colour (COLORREF). Choosing the item named "Custom..." opens the colour dialog; the colour
// chosen there becomes that item's colour. The colour replace dialog uses two of them.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QComboBox>
#include <QList>
#include <functional>
#include <optional>

class QPainter;

class CColourPickerCB : public QComboBox
{
    Q_OBJECT
public:
    // The colour dialog the custom entry opens: the chosen colour, or nothing when cancelled.
    using ColourDialog = std::function<std::optional<COLORREF>(QWidget* parent)>;

    explicit CColourPickerCB(QWidget* parent = nullptr);
    ~CColourPickerCB() override;

    // The colours the combo lists (FillColourList turns them into items).
    QList<tagCOLOROBJ>& GetColourList() { return m_arrColors; }
    const QList<tagCOLOROBJ>& GetColourList() const { return m_arrColors; }

    // Adds one item per entry of the colour list, in list order (the name as text, the colour as
    // item data), then selects item 0. The caller empties the combo (clear) before a refill.
    void FillColourList();

    // The colour of item index (its item data); CLR_INVALID for an index out of range.
    COLORREF GetItemColour(int index) const;

    // Replaces the system colour dialog (tests script it).
    void SetColourDialog(ColourDialog dialog) { m_colourDialog = std::move(dialog); }

    // The text of the entry that opens the colour dialog.
    static QString CustomEntryText() { return QStringLiteral("Custom..."); }

    // Paints one item: a background, the focus frame, the swatch framed in black and the name.
    static void DrawItem(QPainter& painter, const QRect& rect, const QPalette& palette, const QString& text,
                         COLORREF colour, bool hasItem, bool selected, bool focused, bool enabled);

protected:
    // The user chose item index.
    virtual void OnSelChange(int index);
    void paintEvent(QPaintEvent* event) override;

private:
    QList<tagCOLOROBJ> m_arrColors;
    ColourDialog m_colourDialog;
};
