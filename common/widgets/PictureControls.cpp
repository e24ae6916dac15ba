/*
 * Both widgets paint through one shared routine that fills the background and lays the picture
 * over it. One holds the image it was handed, the other asks its picture reduction object for the
 * preview. Their methods only change state and call update(), so a change made directly through
 * m_background or Picture() needs an update() from the caller.
 */
#include "common/widgets/PictureControls.h"

#include <QPainter>
#include <QPalette>

namespace {

QColor ButtonFace(const QWidget& widget) { return widget.palette().color(QPalette::Button); }

} // namespace

void PaintFittedPicture(QWidget& widget, const QColor& background, const QImage& picture)
{
    QPainter painter(&widget);
    painter.fillRect(widget.rect(), background);
    if (picture.isNull()) return;
    const QRect target = PictureFitRect(picture.size(), widget.size());
    if (target.isEmpty()) return;
    // At equal size the pixels are copied as they are, with no smoothing to blur them.
    if (target.size() == picture.size()) {
        painter.drawImage(target.topLeft(), picture);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target.topLeft(),
                          picture.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

// The palette is read once here; a later palette change reaches m_background only through Reset().
CPictureControl::CPictureControl(QWidget* parent) : QWidget(parent), m_background(ButtonFace(*this)) {}

void CPictureControl::SetPreview(const QImage& preview)
{
    m_preview = preview;
    update();
}

void CPictureControl::Reset()
{
    m_background = ButtonFace(*this);
    m_preview = QImage();
    update();
}

void CPictureControl::paintEvent(QPaintEvent*) { PaintFittedPicture(*this, m_background, m_preview); }

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent), m_background(ButtonFace(*this)) {}

bool CPictureEx::LoadPicture(const QString& path)
{
    const bool loaded = m_picture.LoadPicture(path);
    update();
    return loaded;
}

bool CPictureEx::ApplyColourReduction()
{
    const bool reduced = m_picture.ApplyColourReduction();
    update();
    return reduced;
}

void CPictureEx::SetText(const QString& text)
{
    m_text = text;
    update();
}

void CPictureEx::paintEvent(QPaintEvent*)
{
    PaintFittedPicture(*this, m_background, m_picture.Preview());
    // A second painter may open here because the first one ended when PaintFittedPicture returned.
    if (m_picture.Preview().isNull() && !m_text.isEmpty()) {
        QPainter painter(this);
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, m_text);
    }
}
