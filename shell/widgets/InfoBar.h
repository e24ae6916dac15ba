// The information bar of the main window: a floating pane that shows what lies under the mouse
// in a pattern view, as a word-wrapped text on a light panel.
#pragma once

#include <QDockWidget>
#include <QString>

class CInfoBar : public QDockWidget
{
    Q_OBJECT
public:
    explicit CInfoBar(const QString& caption, QWidget* parent = nullptr);

    // Stores the text and repaints the panel.
    void SetInfoText(const QString& text);
    const QString& GetInfoText() const { return m_strInfo; }

private:
    QString m_strInfo;
};
