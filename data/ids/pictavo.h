// Resource ids of Pictavo's own resources (data/pictavo.rc); the toolkit's are in toolkit.h.
#pragma once

#include "data/ids/toolkit.h"

// The main frame: menu, icon, tool bar and document string.
#define IDR_MAINFRAME 128

// The makeup tool bar and its five commands, in the order of its buttons.
#define IDR_MAKEUP_TOOLBAR 131
#define ID_MAKEUP_COMMAND_1 32835
#define ID_MAKEUP_COMMAND_2 32834
#define ID_MAKEUP_COMMAND_3 32839
#define ID_MAKEUP_COMMAND_4 32832
#define ID_MAKEUP_COMMAND_5 32837

// The three apply questions of the crop, mosaic and red-eye tools.
#define IDD_ADJUST_CROP 137
#define IDD_ADJUST_MOSAIC 138
#define IDD_ADJUST_REDEYE 141
#define IDC_ADJUST_DONT_APPLY 1032

// String-table texts.
#define IDS_PROGRAM_NAME 133
#define IDS_IMAGE_SIZE 142
#define IDS_SAVE_AS_TITLE 154
#define IDS_SAVE_AS_FORMAT 155
#define IDS_NOT_USED 156
#define IDS_REPLACE_FILE 157
#define IDS_UNIT_INCH 159
#define IDS_UNIT_FORMAT 160
#define IDS_PRINT 505
#define IDS_WAS_NOT_FOUND 3029
#define IDS_HELP_EDITOR_OVERVIEW 3030
#define IDS_INVALID_IMAGE 35454
#define IDS_SAVE_AS 35455
#define IDS_ALLOCATION_FAILED 35456
#define IDS_SAVE_FAILED 35457
#define IDS_CLIPPING 41450
#define IDS_PRINTER_INCAPABLE 41451
#define IDS_HELP_PATH_SETTING 41460
#define IDS_SYNC_INIT_FAILED 41464
#define IDS_HELP_PRINT 41466
#define IDS_ORIGINAL_IMAGE 41476
#define IDS_REVERT 41477
#define IDS_HELP_CHANGING_SIZE 41478
#define IDS_OPEN 61440
#define IDS_IMAGE_TOO_LARGE 61461
#define IDS_NOT_ENOUGH_MEMORY 61464
#define IDS_TAB_LEVEL 61481
