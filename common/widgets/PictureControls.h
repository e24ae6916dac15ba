// Two controls that show a picture scaled to fit, centred on the background colour.
//
// CPictureControl shows the preview that its owner hands it (the pattern file dialogs).
// CPictureEx shows a picture file about to be imported: the picture in the program's 256 colours,
// or reduced to two to seven colours (the picture import dialog drives it).
#pragma once

#include "common/PictureReduction.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class CPictureControl : public QWidget
{
    Q_OBJECT
public:
    explicit CPictureControl(QWidget* parent = nullptr);

    // The preview to show (a null image shows only the background).
    void SetPreview(const QImage& preview);
    const QImage& Preview() const { return m_preview; }
    // Background back to the button face, preview dropped.
    virtual void Reset();

    QColor m_background;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_preview;
};

class CPictureEx : public QWidget
{
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);

    // Loads the picture file into the preview; false when it could not be loaded (Picture() says
    // why and keeps the picture loaded before).
    virtual bool LoadPicture(const QString& path);
    // Reduces the preview as the picture's settings ask; true when it was reduced.
    bool ApplyColourReduction();

    CPictureReduction& Picture() { return m_picture; }
    const CPictureReduction& Picture() const { return m_picture; }

    QColor m_background;
    // The text shown while there is no picture.
    void SetText(const QString& text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPictureReduction m_picture;
    QString m_text;
};

// Paints the picture fitted into the rectangle over the background colour.
void PaintFittedPicture(QWidget& widget, const QColor& background, const QImage& picture);
