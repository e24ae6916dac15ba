// A line-width menu item: the item's text and, beside it, a line of the item's thickness.
// It stands for a command: choosing it triggers the command, and it shows the command's enabled
// and ticked state.
#pragma once

#include <QWidgetAction>

class QFontMetrics;

class CLineStyleMenuItem : public QWidgetAction
{
    Q_OBJECT
public:
    CLineStyleMenuItem(QAction* command, int thickness, QObject* parent = nullptr);

    QAction* Command() const { return m_command; }
    int GetThickness() const { return m_nThickness; }
    void SetThickness(int thickness) { m_nThickness = thickness; }

    // The item's size for a font: 4 text units (the font's average character width) + 50 pixels
    // wide; the larger of the font height and the thickness, + 10, high.
    QSize ItemSize(const QFontMetrics& metrics) const;

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QAction* m_command;
    int m_nThickness = 1;
};
