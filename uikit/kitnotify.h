// The toolkit's own notifications between the parts of a control: WM_COMMAND with the kit's
// identifier in the low word and a code in the high word, sent to the control that owns the
// part. And the message a combo box sends its parent when its selection changes, whose number
// depends on the program.
#pragma once

#include "platform/core/wintypes.h"

class CWnd;

// The notification identifier of the toolkit's controls (low word of their WM_COMMAND).
constexpr WORD KIT_NOTIFY_ID = 1111;

// Codes of the drop-down lists and the faces above them (high word).
constexpr WORD KIT_NOTIFY_FACE_CLICKED = 2222;  // the face or text part was clicked
constexpr WORD KIT_NOTIFY_CHOSEN = 3333;        // an item was chosen (click or Enter)
constexpr WORD KIT_NOTIFY_SELECTED = 4444;      // the program set the selection with notification
constexpr WORD KIT_NOTIFY_DEACTIVATED = 5555;   // the pop-up lost activation and hid itself
constexpr WORD KIT_NOTIFY_CLOSE = 6666;         // the list asks to be closed (Esc, Alt+Up/Down)
constexpr WORD KIT_NOTIFY_TAB = 7777;           // Tab was pressed in the list

// Sends the kit notification `code` to `to` (nothing without a window); lParam is `from`.
void SendKitNotify(const CWnd* to, WORD code, HWND from = nullptr);

// The combo boxes' "selection changed" message to their parent (wParam: the control id,
// lParam: 0): WM_USER + 100 in Kovanta, WM_USER + 135 in Pictavo.
UINT CustomSelChangeMessage();
// Sends it for `control` to the control's parent, when there is one.
void SendCustomSelChange(const CWnd* control);
