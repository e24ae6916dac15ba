// The heel editor's toolbar as shipped, and the commands of its customisation.
#pragma once

#include "heeleditor/DrawViewModel.h"
#include "heeleditor/KelvaryFrameRules.h"
#include "platform/WinTypes.h"

#include <vector>

namespace kelvary {

// The customisation dialog (the toolbar's customise button and the bars' context menu), and the
// place of the list of toolbars.
inline constexpr UINT kIdCustomize = 32770;
inline constexpr UINT kIdToolbarList = 32771;
// The standard toolbar's resource id, its id in the toolbar layout.
inline constexpr UINT kStandardToolbarId = 128;

// The standard toolbar after its reset (0 is a separator): Apply, Cut, Copy, Paste, Undo, Redo,
// Zoom in, Zoom out, Save and New pattern.
inline std::vector<UINT> ShippedToolbarButtons()
{
    return {kIdApply, 0, kIdEditCut, kIdEditCopy, kIdEditPaste, 0, kIdEditUndo, kIdEditRedo, 0,
            kIdZoomIn, kIdZoomOut, 0, kIdSavePattern, kIdNewPattern};
}

} // namespace kelvary
