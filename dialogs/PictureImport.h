// What the picture import dialog decides, without widgets: which level controls it offers, the
// picture information text, the slider parameters and what the dialog hands back.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QString>

constexpr UINT IDS_PICTURE_SIZE_FORMAT = 160; // "图片大小: \n宽 %d X 高 %d"
constexpr UINT IDS_PICTURE_BITS_FORMAT = 161; // "图片颜色: %d 位"
constexpr UINT IDS_PICTURE_CLICK_TO_PREVIEW = 162;
constexpr UINT IDS_PICTURE_LOAD_TITLE = 547;  // "加载位图文件"
constexpr UINT IDS_PICTURE_NO_PREVIEW_STATE = 566;
constexpr UINT IDS_PICTURE_GROUP = 48103;
constexpr UINT IDS_PICTURE_LEVELS_FIRST = 48104; // 2 levels .. 48109: 7 levels
constexpr UINT IDS_PICTURE_NO_PREVIEW = 48110;
constexpr UINT IDS_PICTURE_NEW_WIDTH = 48111;
constexpr UINT IDS_PICTURE_NEW_HEIGHT = 48112;
constexpr UINT IDS_PICTURE_FILES = 48114; // the name of the file filter

// The file filter of the dialog.
QString PictureImportFilter();

// The level buttons and sliders are offered for pictures of more than 8 bits per pixel.
constexpr bool PictureLevelsEnabled(int bitCount) { return bitCount > 8; }
// The picture parameter of a slider position (0..100 around 50).
constexpr int PictureSliderParameter(int position) { return position - 50; }
// The level count of a level button (0 for the first, 2 levels) ; 0 when none is checked (-1).
constexpr int PictureLevelCount(int button) { return button >= 0 && button <= 5 ? button + 2 : 0; }
// The information text: the size, a blank line, the bits per pixel.
QString PictureInfoText(int width, int height, int bitCount);

// What the dialog hands back after OK.
struct PictureImportResult
{
    QString path;       // the chosen file
    QImage picture;     // the picture as loaded (24 bits for a 32-bit file)
    int width = 0;      // of the picture
    int height = 0;
    int bitCount = 0;   // bits per pixel of the file
    int levels = 0;     // 2..7 when a reduction was chosen for the preview, else 0
    int params[3] = {0, 0, 0}; // the three slider parameters (-50..50)
    int newWidth = 0;   // the numbers in the new width and height fields
    int newHeight = 0;
    QImage reduced;     // with levels: the preview reduced to them (ColorTable colours 1..levels)
};

// The picture the import takes: the reduced one when a level was chosen, else the picture as
// loaded.
QImage PictureToImport(const PictureImportResult& result);
