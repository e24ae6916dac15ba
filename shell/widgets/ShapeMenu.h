// The template-shape popup of the template-fill button: one submenu per shape size 4..16 (the
// current size marked), each holding the 49 shapes of its size as buttons, seven to a row, the
// current one pressed in. A click makes the shape the template and the shapes fill with it.
#pragma once

#include <QAbstractButton>
#include <QMenu>

#include <functional>

// One shape of the popup, drawn as its pattern (ground white, ink black).
class CShapeMenuButton : public QAbstractButton
{
    Q_OBJECT
public:
    CShapeMenuButton(int size, int shape, QWidget* parent = nullptr);

    int m_nSize = 4;
    int m_nShape = 0;

    QSize sizeHint() const override { return QSize(49, 35); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnClicked();
};

// The shape size of the popup's submenus: 4 + the position (0..12).
constexpr int kShapeMenuSubmenus = 13;

// The popup. enabled says whether the shapes take a click (a view is active and the flood fill
// or a shape tool is chosen); chosen runs after a shape was taken.
QMenu* BuildShapeMenu(QWidget* parent, std::function<bool()> enabled, std::function<void()> chosen = {});
// The grid of a size's submenu (made when the submenu first opens); NULL before.
QWidget* ShapeMenuGrid(QMenu* submenu);
