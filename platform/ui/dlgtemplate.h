// What dialogs and form views share of a dialog template: the template's font and the dialog
// units it defines, and the controls made as children of a window.
//
// A horizontal dialog unit is a quarter of the average character width of the template's font,
// a vertical unit an eighth of its height. The font is the template's face (mapped through the
// face table) at its point size on the screen; a template without a font uses the GUI font.
#pragma once

#include <functional>

#include "platform/res/restemplates.h"
#include "platform/ui/winapi.h"

class CWnd;
class CDataExchange;

namespace kovanta::ui {

struct DialogFontInfo {
    HFONT font = nullptr;
    bool owned = false;   // made for the template: the caller deletes it
    SIZE baseUnits{0, 0}; // the pixel size of four horizontal and eight vertical units
};

// The font of `dialogTemplate` (null: the GUI font) and its base units.
DialogFontInfo MakeDialogFont(const DialogTemplate* dialogTemplate);

// Dialog units to pixels.
void MapDialogUnits(RECT* rect, SIZE baseUnits);

// Creates every control of the template as a child of `parent` by its class name, with the
// font; `defaultId` (may be null) receives the id of the first default push button, 0 for
// none. False when a control cannot be made (those made so far stay).
bool CreateDialogControls(HWND parent, const DialogTemplate& dialogTemplate, HFONT font,
                          SIZE baseUnits, UINT* defaultId);

// Runs `exchange` between the controls of `window` and its members (TRUE: controls to
// members); FALSE when the exchange failed.
BOOL RunDataExchange(CWnd* window, BOOL saveAndValidate,
                     const std::function<void(CDataExchange*)>& exchange);

}  // namespace kovanta::ui
