// The heel editor's access to the system clipboard: the one place that talks to it. The cut and
// copy commands put a block on it as an image, the paste command and the column tool read its
// image back. Tests install their own clipboard in place of the system's.
#pragma once

#include <QImage>
#include <QtGlobal>

namespace kelvary {

// A clipboard that holds one image.
class IHeelClipboard
{
public:
    virtual ~IHeelClipboard() = default;
    // Replaces the clipboard's content by the image; false when the clipboard cannot be written.
    virtual bool SetImage(const QImage& image) = 0;
    // The clipboard's image as it stands (any format); a null image when it holds none.
    virtual QImage Image() const = 0;
    virtual bool HasImage() const = 0;
};

// Largest image the editor takes from the clipboard, in bytes of 32-bit pixels. A larger one is
// treated as no image (a paste larger than any canvas is useless and would only cost memory).
inline constexpr qint64 kMaxClipboardImageBytes = qint64(256) << 20;

// The clipboard in use: the one installed with SetHeelClipboard, else the system clipboard (of
// the running QGuiApplication; without one it holds nothing and takes nothing).
IHeelClipboard& HeelClipboard();
// Installs a replacement (not owned); nullptr returns to the system clipboard.
void SetHeelClipboard(IHeelClipboard* replacement);

// Puts an image on the clipboard in use; false for a null image or a clipboard that refuses it.
bool HeelClipboardSetImage(const QImage& image);
// The clipboard's image as 32-bit ARGB (QImage::Format_ARGB32); a null image when the clipboard
// holds none, or one that is empty or larger than kMaxClipboardImageBytes.
QImage HeelClipboardImage();
// Whether the clipboard holds an image (the paste command is enabled by it).
bool HeelClipboardHasImage();

} // namespace kelvary
