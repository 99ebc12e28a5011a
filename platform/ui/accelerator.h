// Accelerator tables: key combinations that become commands. TranslateAccelerator turns a
// matching key-down into WM_COMMAND (high word 1) sent to the window given.
#pragma once

#include "platform/ui/winapi.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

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
