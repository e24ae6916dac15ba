// The drawing-tools page of the tool box without a window: its 23 buttons (button i chooses tool
// id i), their labels from string 114 and the pictures drawn for them, each in three states.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QString>
#include <QStringList>

constexpr int kToolBoxButtonCount = 23;  // tool ids 0..22
constexpr int kToolBoxImageSize = 30;    // pictures are 30 x 30 pixels
constexpr UINT IDS_TOOL_BOX_TITLE = 113; // the page's title

// The three pictures of a button: as it is, chosen, and with the pointer over it.
enum class ToolBoxImage
{
    Normal,
    Selected,
    Highlighted,
};

// The picture of tool id's button (transparent around the pictogram); a null image outside
// 0..22.
QImage ToolBoxPicture(int toolId, ToolBoxImage state);

// The pane's caption (string 150), the page's title (string 113) and the labels text (string
// 114), with English texts when the loaded table lacks them.
QString ToolBoxCaption();
QString ToolBoxTitle();
QString ToolBoxLabelsText();

// The labels of a text: its lines, a trailing line feed adding no empty label.
QStringList SplitToolBoxLabels(const QString& labels);
// Button i takes label i for every button that has one; buttons beyond the lines keep their
// labels, and a text without labels changes nothing.
void ApplyToolBoxLabels(QStringList& buttonLabels, const QString& labels);
