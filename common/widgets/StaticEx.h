// A caption label that paints its own flat background: the colour set on it fills the whole
// label and the text sits on one vertically centred line in the program's default font. The
// docked chain editor shows its total-needle, part-name and chain-name captions with it.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"

#include <QLabel>

class CBCGPStaticEx : public QLabel
{
    Q_OBJECT
public:
    explicit CBCGPStaticEx(QWidget* parent = nullptr);
    explicit CBCGPStaticEx(const QString& text, QWidget* parent = nullptr);

    // The background colour; CLR_INVALID (the default) paints the palette's window colour.
    void SetColour(COLORREF colour);
    COLORREF GetColour() const { return m_clrText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_clrText = CLR_INVALID;
};
