// The message-box service of the programs: a modal QMessageBox with the button set, default
// button and icon the flags ask for. Every program installs it before it may show its first box.
#pragma once

#include "platform/MessageBox.h"

#include <QMessageBox>
#include <QList>

class QFontMetrics;

// The least width of a box whose title bar shows the caption whole.
int MessageBoxWidthForCaption(const QFontMetrics& metrics, const QString& caption);

class CQtMessageBoxes : public IMessageBoxService
{
public:
    // Shows the box centred over the active window (none when the program has no window), wide
    // enough for its caption, and returns
    // the button chosen; closing the box or Escape gives SafeMessageBoxAnswer of the flags.
    int Show(const QString& text, const QString& caption, UINT flags) override;

    // The buttons of a button set, in their order on the box.
    static QList<QMessageBox::StandardButton> Buttons(UINT flags);
    static QMessageBox::Icon Icon(UINT flags);
};
