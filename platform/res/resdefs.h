// Constants shared by resource scripts and C++ code: window and control styles, the standard
// dialog-button ids, menu and accelerator flags, virtual keys, version-information flags and the
// framework's standard command and string ids. The resource compiler reads this file too, so it
// holds nothing but `#define NAME value` lines whose values are integers or expressions of
// integers, names, parentheses and | & + - ~ (see tools/rc/README.md).
#pragma once

// Window styles.
#define WS_OVERLAPPED 0x00000000
// The literal has the top bit of 32, so C++ gives it an unsigned type, and an expression that ORs
// it with other styles becomes unsigned as well.
#define WS_POPUP 0x80000000
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_MAXIMIZE 0x01000000
// Two bits, not one: WS_BORDER | WS_DLGFRAME is 0x00C00000. A test for a caption must compare
// (style & WS_CAPTION) with WS_CAPTION, since a plain border alone already makes the result
// nonzero.
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_SIZEBOX WS_THICKFRAME
// This bit and the next serve twice: 0x00020000 is also WS_MINIMIZEBOX and 0x00010000 is also
// WS_MAXIMIZEBOX. On a control in a dialog they mean grouping and tab order, on a framed window
// the caption buttons, so the style word can't be read without knowing the kind of window.
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
// Works out to 0x00CF0000; WS_OVERLAPPED adds nothing because it is 0.
#define WS_OVERLAPPEDWINDOW \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
// Works out to 0x80880000. It has WS_BORDER but not WS_DLGFRAME, so it does not amount to
// WS_CAPTION.
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

// Extended window styles.
#define WS_EX_DLGMODALFRAME 0x00000001
#define WS_EX_NOPARENTNOTIFY 0x00000004
#define WS_EX_TOPMOST 0x00000008
#define WS_EX_ACCEPTFILES 0x00000010
#define WS_EX_TRANSPARENT 0x00000020
#define WS_EX_TOOLWINDOW 0x00000080
#define WS_EX_WINDOWEDGE 0x00000100
#define WS_EX_CLIENTEDGE 0x00000200
#define WS_EX_CONTEXTHELP 0x00000400
#define WS_EX_RIGHT 0x00001000
// Zero is the absence of WS_EX_RIGHT, so ANDing with this name can never detect it.
#define WS_EX_LEFT 0x00000000
#define WS_EX_CONTROLPARENT 0x00010000
#define WS_EX_STATICEDGE 0x00020000
#define WS_EX_APPWINDOW 0x00040000

// Dialog styles.
#define DS_ABSALIGN 0x0001
#define DS_SYSMODAL 0x0002
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
#define DS_NOFAILCREATE 0x0010
#define DS_LOCALEDIT 0x0020
// Tells the reader of a dialog template that font fields follow the title. The bit and those
// fields must go together, or the data after the title is read at the wrong place. With
// DS_FIXEDSYS it makes 0x0048, which Windows calls DS_SHELLFONT.
#define DS_SETFONT 0x0040
#define DS_MODALFRAME 0x0080
#define DS_NOIDLEMSG 0x0100
#define DS_SETFOREGROUND 0x0200
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800
#define DS_CENTERMOUSE 0x1000
#define DS_CONTEXTHELP 0x2000

// Button styles.
#define BS_PUSHBUTTON 0x0000
// The button kinds up to BS_OWNERDRAW are numbers in the low four bits, not flags, so only one can
// be chosen: BS_DEFPUSHBUTTON | BS_CHECKBOX would give 0x0003, which is BS_AUTOCHECKBOX.
#define BS_DEFPUSHBUTTON 0x0001
#define BS_CHECKBOX 0x0002
#define BS_AUTOCHECKBOX 0x0003
#define BS_RADIOBUTTON 0x0004
#define BS_3STATE 0x0005
#define BS_AUTO3STATE 0x0006
#define BS_GROUPBOX 0x0007
#define BS_AUTORADIOBUTTON 0x0009
#define BS_PUSHBOX 0x000A
#define BS_OWNERDRAW 0x000B
// Isolates the kind before comparing: 0x2003 & 0x000F is 0x0003, an automatic check box that also
// has BS_MULTILINE.
#define BS_TYPEMASK 0x000F
#define BS_LEFTTEXT 0x0020
#define BS_RIGHTBUTTON BS_LEFTTEXT
#define BS_TEXT 0x0000
#define BS_ICON 0x0040
#define BS_BITMAP 0x0080
#define BS_LEFT 0x0100
#define BS_RIGHT 0x0200
// Horizontal placement is a two-bit field: centred is BS_LEFT | BS_RIGHT, 0x0300. BS_VCENTER is
// likewise BS_TOP | BS_BOTTOM, 0x0C00. Compare the whole field, not one bit.
#define BS_CENTER 0x0300
#define BS_TOP 0x0400
#define BS_BOTTOM 0x0800
#define BS_VCENTER 0x0C00
#define BS_PUSHLIKE 0x1000
#define BS_MULTILINE 0x2000
#define BS_NOTIFY 0x4000
#define BS_FLAT 0x8000

// Edit styles.
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_OEMCONVERT 0x0400
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000

// Static styles.
#define SS_LEFT 0x0000
// Like the button kinds, these are numbers and must not be combined: SS_CENTER | SS_RIGHT is
// 0x0003, which is SS_ICON.
#define SS_CENTER 0x0001
#define SS_RIGHT 0x0002
#define SS_ICON 0x0003
#define SS_BLACKRECT 0x0004
#define SS_GRAYRECT 0x0005
#define SS_WHITERECT 0x0006
#define SS_BLACKFRAME 0x0007
#define SS_GRAYFRAME 0x0008
#define SS_WHITEFRAME 0x0009
#define SS_SIMPLE 0x000B
#define SS_LEFTNOWORDWRAP 0x000C
#define SS_OWNERDRAW 0x000D
#define SS_BITMAP 0x000E
#define SS_ETCHEDHORZ 0x0010
#define SS_ETCHEDVERT 0x0011
#define SS_ETCHEDFRAME 0x0012
// Five bits wide, because the etched kinds run from 0x0010 to 0x0012; a four-bit mask would turn
// SS_ETCHEDHORZ into SS_LEFT.
#define SS_TYPEMASK 0x001F
#define SS_NOPREFIX 0x0080
#define SS_NOTIFY 0x0100
#define SS_CENTERIMAGE 0x0200
#define SS_RIGHTJUST 0x0400
#define SS_REALSIZEIMAGE 0x0800
#define SS_SUNKEN 0x1000
// The three ellipsis styles are values of one two-bit field: SS_ENDELLIPSIS | SS_PATHELLIPSIS is
// 0xC000, which is SS_WORDELLIPSIS.
#define SS_ENDELLIPSIS 0x4000
#define SS_PATHELLIPSIS 0x8000
#define SS_WORDELLIPSIS 0xC000

// List box styles.
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_MULTICOLUMN 0x0200
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_EXTENDEDSEL 0x0800
#define LBS_DISABLENOSCROLL 0x1000
#define LBS_NOSEL 0x4000
// Mixes list box styles from the low half with general window styles from the high half, giving
// 0x00A00003. A script that wants an unsorted list must name the other parts instead of using
// this.
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

// Combo box styles.
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
// The kind is a number in the low two bits, so this equals CBS_SIMPLE | CBS_DROPDOWN and a test
// for either bit alone also matches it.
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define CBS_NOINTEGRALHEIGHT 0x0400
#define CBS_DISABLENOSCROLL 0x0800

// Scroll bar styles.
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001

// Common-control styles the programs use.
#define TCS_FIXEDWIDTH 0x0400
// Common-control bits have a meaning only within their own control class: 0x2000 is also
// LVS_NOSCROLL and TVS_NOSCROLL below.
#define TCS_OWNERDRAWFIXED 0x2000
#define LVS_ICON 0x0000
#define LVS_REPORT 0x0001
#define LVS_SMALLICON 0x0002
// The view is a number from 0 to 3 in the low two bits; LVS_REPORT | LVS_SMALLICON would select
// this one.
#define LVS_LIST 0x0003
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SHAREIMAGELISTS 0x0040
#define LVS_AUTOARRANGE 0x0100
#define LVS_EDITLABELS 0x0200
#define LVS_NOSCROLL 0x2000
#define TVS_HASBUTTONS 0x0001
#define TVS_HASLINES 0x0002
#define TVS_LINESATROOT 0x0004
#define TVS_EDITLABELS 0x0008
#define TVS_SHOWSELALWAYS 0x0020
#define TVS_NOSCROLL 0x2000
#define TVS_SINGLEEXPAND 0x0400
#define PBS_SMOOTH 0x01
#define PBS_VERTICAL 0x04

// Standard dialog-button ids and the id of controls nobody addresses.
#define IDOK 1
// The dialog manager also sends this id when Escape is pressed, so a dialog may receive it without
// having such a button.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
// Stored in a 16-bit id field it becomes 0xFFFF. Several controls may share it, so it can't be
// used to look one up. The parentheses keep the minus sign with the number inside larger
// expressions.
#define IDC_STATIC (-1)

// Menu item flags of MENU scripts (option words) and of MENUEX scripts (type and state).
#define MF_STRING 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_BITMAP 0x0004
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_OWNERDRAW 0x0100
#define MF_SEPARATOR 0x0800
// Shares its bit with MF_RIGHTJUSTIFY, so the two can't be told apart once compiled.
#define MF_HELP 0x4000
#define MF_RIGHTJUSTIFY 0x4000
#define MFT_STRING 0x0000
#define MFT_BITMAP 0x0004
#define MFT_MENUBARBREAK 0x0020
#define MFT_MENUBREAK 0x0040
#define MFT_OWNERDRAW 0x0100
#define MFT_RADIOCHECK 0x0200
#define MFT_SEPARATOR 0x0800
#define MFT_RIGHTORDER 0x2000
#define MFT_RIGHTJUSTIFY 0x4000
#define MFS_ENABLED 0x0000
#define MFS_UNCHECKED 0x0000
#define MFS_UNHILITE 0x0000
// Covers both old bits, MF_GRAYED | MF_DISABLED, and equals MFS_DISABLED. A MENU script's
// MF_GRAYED alone is only 0x0001, so compare against the right family.
#define MFS_GRAYED 0x0003
#define MFS_DISABLED 0x0003
#define MFS_CHECKED 0x0008
#define MFS_HILITE 0x0080
#define MFS_DEFAULT 0x1000

// Accelerator flags.
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
// Modifiers are added to FVIRTKEY: Ctrl+Shift+S is 0x01 | 0x04 | 0x08, that is 0x0D, with the key
// code of 'S'.
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Virtual keys (letters and digits are their upper-case ASCII codes).
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// The Alt key.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
// Page Up, and VK_NEXT is Page Down.
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
// Codes here overlap ASCII: 0x2E is also '.', and 0x70 (VK_F1) is also 'p'. FVIRTKEY decides which
// reading an accelerator gets.
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
// The codes skip 0x6C after VK_ADD, so the operator keys are not an unbroken run as the digits
// are.
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function key n is VK_F1 + n - 1, so F5 is 0x74.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B

// Version information: the id of the version resource and its flags.
#define VS_VERSION_INFO 1
// Marks which flag bits are valid. The flags named below add up to 0x2F; the mask also admits
// 0x10.
#define VS_FFI_FILEFLAGSMASK 0x0000003F
#define VS_FF_DEBUG 0x00000001
#define VS_FF_PRERELEASE 0x00000002
#define VS_FF_PATCHED 0x00000004
#define VS_FF_PRIVATEBUILD 0x00000008
#define VS_FF_SPECIALBUILD 0x00000020
#define VOS_UNKNOWN 0x00000000
#define VOS__WINDOWS32 0x00000004
// Two halves in one value: the high word 4 is Windows NT, the low word 4 is VOS__WINDOWS32.
#define VOS_NT_WINDOWS32 0x00040004
#define VFT_UNKNOWN 0x00000000
#define VFT_APP 0x00000001
#define VFT_DLL 0x00000002
#define VFT2_UNKNOWN 0x00000000

// The framework's standard command ids.
#define ID_SEPARATOR 0
// These ids exceed 0x7FFF, so they must be held in unsigned 16-bit or wider types; a signed 16-bit
// variable would turn 0xE100 into -7936.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_PREVIEW 0xE109
// First of sixteen consecutive ids; recent file n is this plus n - 1. ID_EDIT_CLEAR follows
// directly at 0xE120, so the range has no room to grow.
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
// The same numbers as AFX_IDW_TOOLBAR and AFX_IDW_STATUS_BAR below, so a show-or-hide command's id
// is also the id of its bar's window. Change them only in pairs.
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801

// The framework's standard window and string ids.
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
// The framework's question before a modified document is closed; "%s" stands for the
// document's name. Its text is in every program's bundle (data/toolkit.rc).
#define IDS_SAVE_CHANGES_QUESTION 61699
