// The keyboard of a window whose children are controls laid out as a dialog's: dialogs and
// form views share it.
//
// Tab and Shift+Tab move between the visible, enabled WS_TABSTOP controls in creation order
// (a group of radio buttons is one stop, entered at its checked button); the arrow keys move
// within a group (a WS_GROUP control up to the next one), checking an automatic radio button
// they land on; Enter presses the focused push button, else the default button that
// DM_GETDEFID names (IDOK without one); Escape sends IDCANCEL. A control that asks for keys
// through WM_GETDLGCODE keeps them. Mnemonics: Alt with a letter, or the letter alone while the
// focus takes no characters, finds the next control whose text marks that letter with "&": a
// label or group box hands the focus to the next control that is no label, a push button is
// pressed (the focus stays), other buttons take the focus and are clicked; when several
// controls share the letter the focus only moves to the next of them. A focused push button is
// drawn as the default button; elsewhere the button that DM_GETDEFID names is.
#pragma once

#include <vector>

#include "platform/ui/winapi.h"

namespace kovanta::ui {

// The children of a window in creation order.
std::vector<HWND> ControlsInOrder(HWND parent);

class DialogKeyboard {
public:
    // The next (or previous) tab stop of `dialog` after `control` (null: from the start),
    // wrapping; null when there is none.
    static HWND NextTabItem(HWND dialog, HWND control, bool previous);
    // The next (or previous) usable control of `control`'s group, wrapping within the group;
    // `control` itself when the group has no other.
    static HWND NextGroupItem(HWND dialog, HWND control, bool previous);

    // Gives `control` the focus (selecting an edit's whole text) and remembers it.
    void Focus(HWND control);
    // The key or character in `msg` as the dialog's keyboard takes it; false when it is no
    // dialog key (the caller then dispatches it).
    bool Key(HWND dialog, MSG* msg);
    // The look of the push buttons for the focus going to `focus`.
    static void ShowDefaultFor(HWND dialog, HWND focus);

    // The focus is leaving `dialog` (deactivation): the control that has it is remembered.
    void Leaving(HWND dialog);
    // `dialog` took the focus: it goes on to the remembered control when that is still usable,
    // else to the first tab stop. False when there is no control to take it.
    bool PassFocus(HWND dialog);

private:
    bool PressDefault(HWND dialog, HWND focus);
    bool Mnemonic(HWND dialog, HWND focus, UINT ch);

    HWND remembered_ = nullptr;
};

}  // namespace kovanta::ui
