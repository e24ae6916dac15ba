// The pattern tile control: shows a small pattern bitmap that its owner keeps, tiled (mode 0,
// with a sunken edge when the edge flag is set; mode 1) or enlarged as an editable grid of cells
// (mode 2), where a press or a drag with the left button paints a cell black and a double click
// paints it white. Painting happens in the owner's bitmap; the modified flag tells the owner.
#pragma once

#include "tools/PatternTile.h"

#include <QWidget>

class CPatStatic : public QWidget, public CPatTileLogic
{
    Q_OBJECT
public:
    explicit CPatStatic(QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    // The control was pressed (a tile was clicked; in mode 2 after the cell was painted).
    void clicked();
    void doubleClicked();
    // A drag with the left button painted a cell.
    void dragPainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
