/*
 * Builds one dialog at a time with sample values and returns a picture of it, without running it
 * modally. Each render function creates its dialog on the stack without a parent, sets its fields
 * and lists, and hands it to Picture, which shows, grabs and hides it. The values go in before the
 * show, because a dialog such as CLoadChainDlg fills its controls from its fields when it is first
 * shown. A null picture comes back where a sample cannot be prepared.
 */
#include "dialogs/widgets/DialogShots.h"

#include "dialogs/widgets/ColourDialogs.h"
#include "dialogs/widgets/ColourTransformDlg.h"
#include "dialogs/widgets/PictureImportDlg.h"
#include "dialogs/widgets/ImportDialogs.h"
#include "machines/MachineTables.h"
#include "patterndata/DocHandler.h"
#include "patterndata/FileTypes.h"
#include "dialogs/widgets/SmallValueDialogs.h"

#include "common/StringTable.h"
#include "common/widgets/ColourPickerCB.h"

#include <QCoreApplication>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>

namespace {

// Five rounds of event processing with 10 ms between them, at least 50 ms together, let queued
// layout and paint work finish before the grab. The dialog is shown without an event loop of its
// own, so nothing else would handle those events.
QPixmap Picture(QDialog& dlg)
{
    dlg.show();
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QPixmap picture = dlg.grab();
    dlg.hide();
    return picture;
}

} // namespace

QPixmap RenderFileNewDialog()
{
    CFileNew dlg;
    return Picture(dlg);
}

QPixmap RenderResizeDialog()
{
    CResizeDlg dlg;
    dlg.m_nWidth = 144;
    dlg.m_nHeight = 400;
    return Picture(dlg);
}

QPixmap RenderStitchChangeDialog()
{
    CStichChangeDlg dlg;
    return Picture(dlg);
}

QPixmap RenderRubberDialog()
{
    CRubberDlg dlg;
    dlg.m_nMode = 0;
    return Picture(dlg);
}

QPixmap RenderTempCopyDialog()
{
    CTmpCfgDlg dlg;
    dlg.m_nInterval = 5 * kMillisecondsPerMinute;
    return Picture(dlg);
}

QPixmap RenderColourChangeDialog()
{
    CColorChange dlg;
    const QString ground = LoadResString(524, QStringLiteral("Ground"));
    // The sources are a subset of the targets, as in RunColourChange, where the sources are the
    // used colours and the targets are the legend.
    dlg.SourceCombo()->GetColourList() = {tagCOLOROBJ(std::int32_t(ColorTable[0]), ground),
                                          tagCOLOROBJ(std::int32_t(ColorTable[2]), QStringLiteral("2"))};
    dlg.TargetCombo()->GetColourList() = {tagCOLOROBJ(std::int32_t(ColorTable[0]), ground),
                                          tagCOLOROBJ(std::int32_t(ColorTable[1]), QStringLiteral("1")),
                                          tagCOLOROBJ(std::int32_t(ColorTable[2]), QStringLiteral("2"))};
    return Picture(dlg);
}

QPixmap RenderRecolourDialog()
{
    CChongSeDlg dlg;
    dlg.SetColorSet({ColourViewSelection{std::int32_t(ColorTable[0]), {}}, ColourViewSelection{std::int32_t(ColorTable[1]), {}},
                     ColourViewSelection{std::int32_t(ColorTable[2]), {}}});
    dlg.m_colors = {tagCOLOROBJ(std::int32_t(ColorTable[0]), LoadResString(524, QStringLiteral("Ground"))),
                    tagCOLOROBJ(std::int32_t(ColorTable[1]), QStringLiteral("A")),
                    tagCOLOROBJ(std::int32_t(ColorTable[2]), QStringLiteral("B"))};
    // The view names of a machine, as the program gives them, in the language of the picture.
    QStringList names;
    GetViewNames(names, 0);
    // The size check keeps names[kind] in range when the machine gives fewer than 13 view names;
    // the picture then has fewer columns. Only kind 3 gets the first flag, and only kind 8 goes
    // without the second.
    for (int kind = 3; kind <= 12 && kind < names.size(); ++kind)
        dlg.m_columns.push_back(RecolourColumn{kind, names[kind], kind == 3, kind != 8});
    return Picture(dlg);
}

namespace {

// A small picture of colour bands with a soft shade.
QImage SamplePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division keeps the index within the four colours: at width 96, x = 23 gives
            // 92 / 96 = 0 and x = 95 gives 380 / 96 = 3.
            const int band = x * 4 / width;
            // The shade grows from 0 in the top row to 59 in the last of 64 rows (63 * 60 / 64). A
            // channel of 40 would go negative there, so each one is held at 0 or above.
            const int shade = y * 60 / height;
            const QRgb colours[] = {qRgb(200, 40, 40), qRgb(40, 160, 60), qRgb(40, 60, 200), qRgb(230, 210, 60)};
            const QRgb c = colours[band];
            image.setPixel(x, y, qRgb(qMax(0, qRed(c) - shade), qMax(0, qGreen(c) - shade), qMax(0, qBlue(c) - shade)));
        }
    return image;
}

} // namespace

QPixmap RenderPictureImportDialog()
{
    // The directory and its file are removed when dir is destroyed. It is declared before the
    // dialog and so outlives it, which keeps the file there while the picture is taken.
    QTemporaryDir dir;
    if (!dir.isValid()) return {};
    const QString path = dir.filePath(QStringLiteral("motif.png"));
    if (!SamplePicture(96, 64).save(path)) return {};
    CFileDialogEx dlg(nullptr, QString());
    dlg.setDirectory(dir.path());
    dlg.selectFile(path);
    // No user picks the file here, so the handler is called directly, before the level button is
    // clicked.
    dlg.OnFileSelected(path);
    dlg.LevelButton(1)->click();
    return Picture(dlg);
}

QPixmap RenderColourTransformDialog()
{
    CCrTransformDlg dlg;
    const QString ground = LoadResString(524, QStringLiteral("Ground"));
    dlg.SetTargetColors({tagCOLOROBJ(std::int32_t(ColorTable[0]), ground),
                         tagCOLOROBJ(std::int32_t(ColorTable[1]), QStringLiteral("1")),
                         tagCOLOROBJ(std::int32_t(ColorTable[2]), QStringLiteral("2")),
                         tagCOLOROBJ(std::int32_t(ColorTable[3]), QStringLiteral("3"))});
    QImage picture(4, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(250, 250, 250), qRgb(230, 20, 20), qRgb(20, 200, 40), qRgb(30, 30, 220)};
    // Each column has one colour, so the picture holds exactly four source colours, two pixels of
    // each.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            picture.setPixel(x, y, colours[x]);
    if (!dlg.SetSourceBitmap(picture)) return {};
    dlg.Model().m_nDstWidth = 144;
    dlg.Model().m_nDstHeight = 400;
    return Picture(dlg);
}

QPixmap RenderImportConversionDialog()
{
    CLoadConform dlg;
    dlg.m_nFileType = kFileTypePAT;
    const QString ground = LoadResString(524, QStringLiteral("Ground"));
    QList<tagCOLOROBJ> legend{tagCOLOROBJ(std::int32_t(ColorTable[0]), ground)};
    for (int k = 1; k < 8; ++k)
        legend.append(tagCOLOROBJ(std::int32_t(ColorTable[k]), QString::number(k)));
    dlg.m_sourceColours = legend;
    dlg.m_targetColours = legend;
    // These entries all lie within the legend of 0 to 7, so the dialog finds their names and
    // matching targets there.
    for (int k : {0, 1, 3, 7})
        dlg.m_usedColours[std::size_t(k)] = 1;
    return Picture(dlg);
}

QPixmap RenderChainImportDialog()
{
    CLoadChainDlg dlg;
    dlg.m_sections.fill(kChainSectionSupplied);
    // A choice other than -1 keeps the needle group visible, with the two counts set below in its
    // text.
    dlg.m_nNeedleChoice = 0;
    dlg.SetNeedleCounts(144, 200);
    return Picture(dlg);
}
