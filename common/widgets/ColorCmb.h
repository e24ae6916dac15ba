// The drop-down list of a colour cell: each entry is a colour square and the colour's name; the
// selected colour is the value the cell takes.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QComboBox>
#include <QList>

class QPainter;

class CColorCmb : public QComboBox
{
    Q_OBJECT
public:
    explicit CColorCmb(QWidget* parent = nullptr);
    ~CColorCmb() override;

    // Fills the list from a copy of the colours (one entry each, in their order).
    void SetColours(const QList<tagCOLOROBJ>& colours);
    const QList<tagCOLOROBJ>& GetColours() const { return m_colours; }
    // Selects the first entry of the colour; no entry is selected when none has it.
    void SetSelectedColour(COLORREF colour);
    // The colour of the selected entry; CLR_INVALID (-1) without a selection.
    COLORREF GetSelectedColour() const { return m_crSelected; }

    // An entry's height: the text height + 4; the list's width: the square, the widest name and
    // a margin.
    int EntryHeight() const;
    int ListWidth() const;

    // Paints one entry: the colour square (the background's colour for none) and the name.
    static void DrawEntry(QPainter& painter, const QRect& rect, const QPalette& palette, COLORREF colour,
                          const QString& name, bool selected, bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<tagCOLOROBJ> m_colours;
    COLORREF m_crSelected = CLR_INVALID;
};
