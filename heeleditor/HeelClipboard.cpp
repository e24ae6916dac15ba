/*
 * Routes image reads and writes through one selected clipboard, either an installed replacement or
 * the system one, and checks size and pixel format on reading only.
 */
#include "heeleditor/HeelClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelvary {

namespace {

// The system clipboard of the running application.
class SystemClipboard final : public IHeelClipboard
{
public:
    bool SetImage(const QImage& image) override
    {
        QClipboard* clipboard = Clipboard();
        if (!clipboard) return false;
        clipboard->setImage(image);
        return true;
    }
    QImage Image() const override
    {
        QClipboard* clipboard = Clipboard();
        return clipboard ? clipboard->image() : QImage();
    }
    bool HasImage() const override
    {
        QClipboard* clipboard = Clipboard();
        if (!clipboard) return false;
        const QMimeData* data = clipboard->mimeData();
        return data && data->hasImage();
    }

private:
    static QClipboard* Clipboard()
    {
        // QGuiApplication::clipboard() needs a GUI application; the cast yields null for a plain
        // QCoreApplication or none at all.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    }
};

// Held as a raw pointer, so a replacement must be uninstalled before it is destroyed.
IHeelClipboard* g_replacement = nullptr;

bool AcceptableSize(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
    // Widening first keeps the product from overflowing int; 8192 x 8192 x 4 equals the limit and
    // passes, 8193 x 8192 fails.
    return qint64(image.width()) * image.height() * 4 <= kMaxClipboardImageBytes;
}

} // namespace

IHeelClipboard& HeelClipboard()
{
    static SystemClipboard system;
    return g_replacement ? *g_replacement : system;
}

void SetHeelClipboard(IHeelClipboard* replacement) { g_replacement = replacement; }

bool HeelClipboardSetImage(const QImage& image)
{
    if (image.isNull()) return false;
    return HeelClipboard().SetImage(image);
}

QImage HeelClipboardImage()
{
    const QImage image = HeelClipboard().Image();
    // Checked before converting, so an oversized image never costs a second copy.
    if (!AcceptableSize(image)) return QImage();
    if (image.format() == QImage::Format_ARGB32) return image;
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Size is not checked here, so this can be true while HeelClipboardImage returns a null image.
bool HeelClipboardHasImage() { return HeelClipboard().HasImage(); }

} // namespace kelvary
