// The toolbar of the colours to process: one button per palette colour. While its expand flag
// is set it keeps its whole length on a docking row shared with other bars.
#pragma once

#include "platform/WinTypes.h"

#include <QIcon>
#include <QToolBar>

class CContextToolbar : public QToolBar
{
    Q_OBJECT
public:
    explicit CContextToolbar(const QString& title, QWidget* parent = nullptr);

    bool IsExpand() const { return m_bExpand; }
    void SetExpand(bool expand);

    QSize minimumSizeHint() const override;

    // The picture of a colour's button: the colour while it is processed (checked), the colour
    // faded and crossed out while it is left alone.
    static QIcon ColourIcon(COLORREF colour);

private:
    bool m_bExpand = true;
};
