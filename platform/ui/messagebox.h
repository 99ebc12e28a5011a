// The one message-box function every caller goes through. A plain Qt box answers until the
// toolkit installs its skinned box; tests install a scripted answer. The sound of a box
// (MessageBeep) goes through a replaceable sink too, so that tests can hear it.
#pragma once

#include "platform/res/resdefs.h"

#include <functional>
#include <string>

#include "platform/ui/winapi.h"

constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = 0x0010;
constexpr UINT MB_ICONERROR = 0x0010;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = 0x0040;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFBUTTON4 = 0x0300;
constexpr UINT MB_DEFMASK = 0x0F00;


// A null caption reaches the handler as an empty text; the plain box shows "Error" for it.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The application's name is the caption; the owner is the active window.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// Plays the sound of a box of that icon type (MB_OK, MB_ICONERROR, ...); TRUE.
BOOL MessageBeep(UINT type);

namespace kovanta::ui {

using MessageBoxHandler =
    std::function<int(HWND owner, const std::string& text, const std::string& caption, UINT type)>;
// Replaces the box every caller uses and returns the one before; null puts the plain box back.
MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);
using MessageBeepHandler = std::function<void(UINT type)>;
// Replaces the sound of MessageBeep and returns the one before; null puts the system's beep
// back.
MessageBeepHandler SetMessageBeepHandler(MessageBeepHandler handler);

}  // namespace kovanta::ui
