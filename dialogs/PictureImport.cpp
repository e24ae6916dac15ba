/*
 * Builds the texts of the picture import from string table entries and chooses the image handed
 * on. PictureInfoText fills its two texts one number at a time through PutNumber.
 */
#include "dialogs/PictureImport.h"

#include "common/StringTable.h"

QString PictureImportFilter()
{
    return LoadResString(IDS_PICTURE_FILES, QStringLiteral("Images"))
        + QStringLiteral("(*.BMP *.JPG *.JPEG *.TIF *.TIFF *.PNG *.GIF)");
}

namespace {

// Puts the number in place of the first "%d" of the text.
void PutNumber(QString& text, int number)
{
    const qsizetype at = text.indexOf(QLatin1String("%d"));
    if (at >= 0) text.replace(at, 2, QString::number(number));
}

} // namespace

QString PictureInfoText(int width, int height, int bitCount)
{
    QString size = LoadResString(IDS_PICTURE_SIZE_FORMAT, QStringLiteral("Picture size: \nwidth %d X height %d"));
    QString bits = LoadResString(IDS_PICTURE_BITS_FORMAT, QStringLiteral("Picture colours: %d bits"));
    // Each call uses up the first "%d" left, so width goes first: 640, 480 gives "width 640 X
    // height 480".
    PutNumber(size, width);
    PutNumber(size, height);
    PutNumber(bits, bitCount);
    return size + QStringLiteral("\n\n") + bits;
}

QImage PictureToImport(const PictureImportResult& result)
{
    // Levels 4 with a null reduced image still gives the loaded picture.
    return result.levels > 0 && !result.reduced.isNull() ? result.reduced : result.picture;
}
