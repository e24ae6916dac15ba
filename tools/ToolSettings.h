// The drawing options: the record every tool carries a copy of (ToolSettings) and the one global
// settings object with the lists only the option controls need (ToolSettingsEx). Commands change
// the global object and copy it into the current tool, so a tool keeps the settings of the moment
// its operation began.
#pragma once

#include "common/ColorTable.h"
#include "platform/WinTypes.h"
#include "tools/TemplateShapes.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE PROOF_QUALITY = 2;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_ROMAN = 16;

// A font description as the text tool keeps it (height in pixels, negative for the character
// height; weight 400 normal, 700 bold; escapement in tenths of a degree; UTF-16 face name).
struct LOGFONT
{
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {};

    QString FaceName() const;
    // Keeps at most LF_FACESIZE - 1 characters.
    void SetFaceName(const QString& name);

    friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

// The font height for a size in twips on a screen of the given vertical dots per inch: minus
// (points x dpi / 72, rounded to the nearest integer), points = twips / 20 (integer division).
LONG FontHeightFromTwips(int twips, int dpiY);

constexpr int kTextCapacity = 4096;
// The text tool's edit field keeps at most this many characters.
constexpr int kTextEditMaxChars = 259;

// The rubber ratio presets 0..7 as (on, off); preset 8 takes both numbers from the rubber dialog.
constexpr std::pair<BYTE, BYTE> kRubberRatioPresets[8] = {{1, 1}, {1, 2}, {1, 3}, {1, 4},
                                                          {2, 1}, {2, 2}, {3, 1}, {4, 1}};
constexpr BYTE kRubberRatioCustom = 8;

// The options record every tool holds a copy of (its m_settings).
struct ToolSettings
{
    std::int16_t m_nScrollRows = 10;   // rows moved by one vertical navigation step
    std::int16_t m_nScrollCols = 10;   // columns moved by one horizontal navigation step
    BYTE m_nFillMode = 0;              // 0 none, 1 foreground, 2 background, 3 area pattern, 4 template shape
    BYTE m_nTemplateSize = 4;          // template shape size 4..16
    BYTE m_bBitmapTransparent = 0;     // placed blocks leave white out
    BYTE m_nTemplateShape = 0;         // template shape index 0..48
    BYTE m_nFloodMode = 0;             // 0 fill the clicked colour's region, 1 keep one colour
    COLORREF m_crKeep = CLR_INVALID;   // the colour kept by flood mode 1
    BYTE m_bAreaPattern = 0;           // an area pattern exists
    BYTE m_nStripColumn = 0;           // control-strip column drawing fills in: 0 speed .. 6 extra feed
    BYTE m_bPolygon = 0;               // the curve tool joins its points with straight lines
    BYTE m_bOutline = 1;               // filled shapes also get their outline
    std::int32_t m_nLineWidth = 1;     // pen width in cells, 1..7
    std::int32_t m_nDashStyle = 0;     // 0 solid, 5 custom dash
    std::int32_t m_nDashOn = 0;        // dash length in cells
    std::int32_t m_nDashOff = 0;       // gap length in cells
    std::int32_t m_nLineCap = 0;       // 0 flat, 1 square, 2 round
    double m_dLineAngle = 45.0;        // angle of fixed-angle lines in degrees
    std::int32_t m_nLineKind = 0;      // 0 free, 1 horizontal, 2 vertical, 3 fixed angle
    BYTE m_bFilled = 0;                // 0 with fill mode none, 1 with any other
    BYTE m_bManualRotate = 1;          // moving the mouse changes the rotation angle
    std::int32_t m_nPivot = 4;         // 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, 4 centre
    std::int32_t m_nFlip = 0;          // bit 0 left-right, bit 1 up-down
    std::int32_t m_nMoveDir = 3;       // 1 left-right, 2 up-down, 3 any
    std::int32_t m_nFillSource = 0;    // flood fill pours 0 the colour, 1 the clipboard picture, 2 the template
    char16_t m_szText[kTextCapacity] = {}; // text of the text tool, NUL-terminated
    LOGFONT m_lf;                      // font of the text tool
    COLORREF m_crText = CLR_INVALID;   // text colour (the text tool copies m_crFore into it)
    COLORREF m_crTextBack = CLR_INVALID; // text background (the text tool copies m_crBack into it)
    float m_fTextAngle = 0;            // 0 or 90
    std::int32_t m_nFontSizeIndex = 0; // selected position in the font-size list
    std::int32_t m_nTextFlip = 0;      // bit 0 horizontal, bit 1 vertical
    BYTE m_bTextRotate = 0;            // moving the mouse rotates the text
    BYTE m_bPickForeground = 1;        // the colour picker sets the foreground (1) or background (0)
    std::set<COLORREF> m_setMarked;    // colours block operations process
    std::set<COLORREF> m_setUnmarked;  // colours block operations leave untouched
    std::set<COLORREF> m_setSavedMarked;   // marked set saved while the erase command runs
    std::set<COLORREF> m_setSavedUnmarked; // unmarked set saved while the erase command runs
    BYTE m_nColourScope = 0;           // multiple copy takes 0 all, 1 current, 2 other colours
    BYTE m_nRubberShape = 0;           // 0 mesh, 1 vertical stripes, 2 mosaic
    BYTE m_nRubberRatio = 0;           // rubber ratio preset 0..8
    BYTE m_nRubberOn = 1;              // the ratio's on count
    BYTE m_nRubberOff = 1;             // the ratio's off count
    BYTE m_bColumns = 0;               // the insert tool works on rows (0) or columns (1)
    BYTE m_nInsertCount = 1;           // rows or columns to add or remove, 0..100
    std::int32_t m_bSingleView = 0;    // adding or removing rows applies to the current view only
    BYTE m_nCopyMode = 0;              // select-copy repeats linearly (0) or as an array (1)
    BYTE m_nCopyColourScope = 0;       // select-copy takes 0 all, 1 current, 2 other colours
    BYTE m_nMirrorMode = 0;            // mirror: 0 left half unchanged, 1 mirrored
    BYTE m_nBorderKind = 0;            // area border: 0 all sides, 1 top, 2 bottom, 3 left, 4 right
    COLORREF m_crFore = ColorTable[1]; // foreground colour
    COLORREF m_crBack = ColorTable[0]; // background colour
    std::int32_t m_nButton = 0;        // mouse button of the current operation: 1 left, 2 right

    ToolSettings();

    // Copies every field, the four colour sets element by element; assigning from a
    // ToolSettingsEx copies only its ToolSettings part.
    ToolSettings(const ToolSettings&) = default;
    ToolSettings& operator=(const ToolSettings&) = default;

    // Clears the text and sets the font defaults (Times New Roman, height -11, weight 400, proof
    // quality, variable pitch Roman family) and both text colours to -1.
    void InitTextSettings();

    QString Text() const;
    // Keeps at most kTextCapacity - 1 characters.
    void SetText(const QString& text);

    // Bitmap transparent on moves white (entry 0) from the marked to the unmarked set; off moves
    // it back.
    void SetBitmapTransparent(bool on);

    // Marks the colours of a floating block: both sets are emptied; each of the markable table
    // colours (entries 0..19) that occurs in the block goes into the marked set, except white
    // while bitmap transparent is on, which goes into the unmarked set.
    void MarkColorsFromBlock(const std::set<COLORREF>& blockColors);

    // Selects a rubber ratio preset 0..7 with its (on, off) pair; 8 keeps the numbers (the rubber
    // dialog sets them). Other values are ignored.
    void SetRubberRatioPreset(int preset);

    friend bool operator==(const ToolSettings&, const ToolSettings&) = default;
};

constexpr int kShapeSizeCount = SHAPE_SIZE_COUNT; // sizes 4..16, index size - 4
// Reads the 13 shape files of a folder; false when they could not be turned into arrays.
using ShapeSetLoader = std::function<bool(const QString& folder, ShapeSet& shapes)>;

// The global settings: the tools' record followed by the lists of the option controls, the
// backup folder and the loaded template shapes.
struct ToolSettingsEx : ToolSettings
{
    BYTE m_bShowGrid = 1;                                  // the views draw grid lines
    std::set<WORD> m_setRotationAngles{0, 30, 45, 90, 180, 270, 315, 330}; // rotation combo's angles
    std::set<WORD> m_setLineAngles{30, 45, 60};            // line-angle combo's angles
    std::vector<std::pair<int, int>> m_arrDashPairs{{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}}; // (dash, gap)
    QString m_strBackupDir;                                // where saves to a removable drive are copied
    QStringList m_arrUsbDrives;                            // roots of the removable drives
    ShapeSet m_pShapes;                                    // template shapes of sizes 4..16
    BYTE m_bShapesLoaded = 0;                              // the shape arrays were loaded

    ToolSettingsEx() = default;
    // One global object: it is not copied (a tool takes its ToolSettings part).
    ToolSettingsEx(const ToolSettingsEx&) = delete;
    ToolSettingsEx& operator=(const ToolSettingsEx&) = delete;
    using ToolSettings::operator=;

    // Exchanges the contents of the marked and unmarked sets.
    void SwapColorSets();

    // Loads the 13 shape arrays once: returns 1 at once when they are loaded, else 1 after load
    // filled them, 0 when it could not.
    int LoadShapes(const QString& folder, const ShapeSetLoader& load);
    // The same with the shape files of the folder ("%dx%d".SHP, defaults where one is missing).
    int LoadShapes(const QString& folder);
    // Frees the 13 shape arrays; returns 1.
    int FreeShapes();

    // Position of the angle in the ascending rotation-angle set, -1 when absent.
    int GetRotationAngleIndex(WORD angle) const;
};

// The single global settings object, created with the defaults at the first call and kept until
// the program ends.
ToolSettingsEx* GetToolSettings();

// Set at start-up from GetToolSettings; every command handler and view uses it. Code that runs
// during static initialisation calls GetToolSettings instead.
extern ToolSettingsEx* const g_pToolSettings;
