// Accelerator tables: key combinations that become commands. TranslateAccelerator turns a
// matching key-down into WM_COMMAND (high word 1) sent to the window given. An entry for the
// keypad's + or - also takes the main keyboard's key that types the same sign.
#pragma once

#include "platform/res/resdefs.h"

#include "platform/ui/winapi.h"

// The main keyboard's punctuation keys, by the sign they type without Shift: "=+", ",", "-",
// "." and "/".
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_2 = 0xBF;

struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// Copies up to `count` entries; with null `out` answers the number of entries.
int CopyAcceleratorTable(HACCEL table, ACCEL* out, int count);
int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
