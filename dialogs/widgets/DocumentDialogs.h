// The dialogs the pattern document, its views and its tools open, as the program installs them
// (SetDocumentDialogs): the new-canvas size, the canvas size, the custom rubber ratio, the colour
// change, the re-colour and the chain and pattern import choices.
#pragma once

#include "document/DocumentServices.h"

#include <functional>

class QWidget;

class CDocumentDialogs : public IDocumentDialogs
{
public:
    // The window the dialogs open over (by default the active window).
    using ParentSource = std::function<QWidget*()>;
    explicit CDocumentDialogs(ParentSource parent = {});

    // CFileNew on the request's size; after OK the chosen width and height.
    bool RunFileNew(FileNewRequest& request) override;
    // CResizeDlg on the request's size; after OK the new size and the stretch flag.
    bool RunResize(ResizeRequest& request) override;
    // CRubberDlg for the custom ratio; after OK the two counts, which are in the global tool
    // settings as well.
    bool RunRubberRatio(int& on, int& off) override;
    // CColorChange with the selection's colours as sources and the legend as targets; after OK
    // the chosen pair.
    bool RunColourChange(ColourChangeRequest& request) override;
    // CChongSeDlg on the request's colours and columns; after OK the colours given layers.
    bool RunRecolour(RecolourRequest& request) override;
    // CLoadChainDlg on the file's section flags and needle counts; after OK the sections taken
    // (kChainSectionSupplied for a section to take, 0 otherwise) and the needle choice.
    bool RunLoadChain(LoadChainRequest& request) override;
    // CLoadConform on the file's used colours, type and both colour lists; after OK the chosen
    // parts and the colour map.
    bool RunLoadConform(LoadConformRequest& request) override;
    // The colour transform dialog on the request's picture and colour lists; after OK the
    // converted picture.
    bool RunColourTransform(ColourTransformRequest& request) override;
    // The picture import dialog with its preview; after OK the chosen file and its picture.
    bool RunPictureImport(PictureImportRequest& request) override;
    // The chain editor on the copy of the document's chain, with the current machine's commands
    // and valve names; the pattern views mark the part being edited until the editor closes, and
    // a new total needle count is confirmed with CStichChangeDlg.
    bool RunChainEditor(CSockDoc& doc, PatternMainBlock& block, bool advanced, bool& scalePattern) override;
    bool RunActionEditor(CSockDoc& doc, PatternMainBlock& block, bool editRight) override;
    // The parameter dialogs (dialogs/widgets/ParamDialogs.h): each on the copy it is given,
    // written back after OK.
    bool RunHeelColour(HeelColorGroup (&groups)[4], bool& changed) override;
    bool RunTuckLoop(int width, WORD (&loops)[4][2][2], bool& changed) override;
    bool RunHeelTerry(int width, int height, DWORD (&terry)[4]) override;
    bool RunMainFeeder(FeederMaskRequest& request) override;
    bool RunHeelFeeder(FeederMaskRequest& request) override;
    bool RunDensity(DensityRequest& request) override;

private:
    QWidget* Parent() const;

    ParentSource m_parent;
};
