// Accelerator tables: key combinations that become commands. TranslateAccelerator turns a
// matching key-down into WM_COMMAND (high word 1) sent to the window given.
#pragma once

#include "platform/res/resdefs.h"

#include "platform/ui/winapi.h"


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
