// Numbers of the standard controls: their styles, messages and notification codes, and the
// owner-draw records. The values are the ones that resources and the system's code are written
// against. (platform/res/resdefs.h holds the style bits again as plain defines for the
// resource compiler; C++ code of the window layer takes them from here.)
#pragma once

#include "platform/res/resdefs.h"

#include "platform/ui/winmsg.h"

// ---- buttons (styles: platform/res/resdefs.h) ------------------------------------------
constexpr UINT BM_GETCHECK = 0x00F0;
// The new check state travels in wParam as one of the BST_ values below.
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT BM_GETIMAGE = 0x00F6;
constexpr UINT BM_SETIMAGE = 0x00F7;

// The first three values are a number in the two lowest bits, while BST_PUSHED and BST_FOCUS are
// separate flags. Mask a BM_GETSTATE answer with 0x0003 before comparing it: a checked button with
// the focus answers 0x0009, which is not equal to BST_CHECKED.
constexpr int BST_UNCHECKED = 0x0000;
constexpr int BST_CHECKED = 0x0001;
constexpr int BST_INDETERMINATE = 0x0002;
constexpr int BST_PUSHED = 0x0004;
constexpr int BST_FOCUS = 0x0008;

// Notification codes reach the parent in the high word of WM_COMMAND's wParam and are unique
// within one kind of control only. Code 1 is BN_PAINT from a button, STN_DBLCLK from a static and
// LBN_SELCHANGE from a list box, so a handler has to know the sender.
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_HILITE = 2;
constexpr UINT BN_UNHILITE = 3;
constexpr UINT BN_DISABLE = 4;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;

// ---- statics ----------------------------------------------------------------------------
constexpr DWORD SS_ELLIPSISMASK = 0xC000;

constexpr UINT STM_SETICON = 0x0170;
constexpr UINT STM_GETICON = 0x0171;
constexpr UINT STM_SETIMAGE = 0x0172;
constexpr UINT STM_GETIMAGE = 0x0173;
constexpr UINT STN_CLICKED = 0;
constexpr UINT STN_DBLCLK = 1;
// The kind of picture, passed as wParam of the SETIMAGE and GETIMAGE messages; it tells how the
// handle in lParam is to be taken.
constexpr UINT IMAGE_BITMAP = 0;
constexpr UINT IMAGE_ICON = 1;

// ---- edits (styles: platform/res/resdefs.h) --------------------------------------------
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLL = 0x00B5;
constexpr UINT EM_LINESCROLL = 0x00B6;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_GETMODIFY = 0x00B8;
constexpr UINT EM_SETMODIFY = 0x00B9;
constexpr UINT EM_GETLINECOUNT = 0x00BA;
constexpr UINT EM_LINEINDEX = 0x00BB;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
// A second name for the same number. A switch can list only one of the two, since equal case
// labels do not compile.
constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
constexpr UINT EM_CANUNDO = 0x00C6;
constexpr UINT EM_UNDO = 0x00C7;
constexpr UINT EM_LINEFROMCHAR = 0x00C9;
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr UINT EM_SETREADONLY = 0x00CF;
constexpr UINT EM_GETLIMITTEXT = 0x00D5;
constexpr UINT WM_CLEAR = 0x0303;
// Undo has two numbers, this one and EM_UNDO, so an edit procedure that is to answer both needs a
// case for each.
constexpr UINT WM_UNDO = 0x0304;

constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;

// ---- status bars ------------------------------------------------------------------------
constexpr UINT SB_SETTEXT = WM_USER + 1;
// Numbers from WM_USER up are private to a window class. The same value sent to a window of
// another class is a different message, so these may go to status bars only.
constexpr UINT SB_GETTEXT = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETRECT = WM_USER + 10;

// ---- dialog codes -----------------------------------------------------------------------
constexpr UINT DLGC_WANTARROWS = 0x0001;
// These bits are combined into one WM_GETDLGCODE answer. EditDialogCode, for instance, starts from
// 0x0080 | 0x0008 | 0x0001 = 0x0089.
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// ---- owner draw -------------------------------------------------------------------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
// The ODA_ bits go into itemAction and tell why drawing is asked for; the ODS_ bits go into
// itemState and tell how the item has to look afterwards.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;

// Travels by pointer in the lParam of WM_DRAWITEM. The DC is lent for the call: DrawOwnerItem
// saves its state before the parent sees it and restores it afterwards, so a handler may select
// fonts and brushes freely but must not delete the DC.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Works in both directions: the sender fills in the identifying fields, and the handler writes
// itemWidth and itemHeight back through the pointer. There is no window handle or DC in it, so a
// handler tells controls apart by CtlID.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// The handler of WM_DRAWITEM in a parent's map: void OnDrawItem(int id, LPDRAWITEMSTRUCT). A
// parent that handles it answers TRUE; a control whose parent leaves it unhandled draws itself
// through its own object's DrawItem.
#define ON_WM_DRAWITEM()                                                                    \
    {                                                                                       \
        WM_DRAWITEM, 0, 0, 0, nullptr,                                                      \
            KOVANTA_THUNK(self->OnDrawItem(int(call.wParam),                                \
                                           reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); \
                          call.result = TRUE; return true;)                                 \
    }                                                                                       \
    ,
// The handler is void OnMeasureItem(int id, LPMEASUREITEMSTRUCT). Its sizes go back in the record
// itself; the TRUE set here only says that the message was handled.
#define ON_WM_MEASUREITEM()                                                                    \
    {                                                                                          \
        WM_MEASUREITEM, 0, 0, 0, nullptr,                                                      \
            KOVANTA_THUNK(self->OnMeasureItem(int(call.wParam),                                \
                                              reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
                          call.result = TRUE; return true;)                                    \
    }                                                                                          \
    ,

// ---- list boxes, headers and tab controls (styles of list boxes: platform/res/resdefs.h) ----
constexpr int LB_OKAY = 0;
// Shares the result with real indexes and counts, so look at the result as a signed number before
// using it as an index.
constexpr int LB_ERR = -1;
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_INSERTSTRING = 0x0181;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETSEL = 0x0187;
constexpr UINT LB_GETCURSEL = 0x0188;
// The message carries no buffer size. Ask LB_GETTEXTLEN first and allow one byte more for the
// closing zero.
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETTEXTLEN = 0x018A;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr UINT LB_GETTOPINDEX = 0x018E;
// Matches items that begin with the text, whereas LB_FINDSTRINGEXACT wants the whole item to be
// equal. The search starts after the index in wParam and wraps around; -1 searches from the top.
constexpr UINT LB_FINDSTRING = 0x018F;
constexpr UINT LB_SETTOPINDEX = 0x0197;
constexpr UINT LB_GETITEMRECT = 0x0198;
constexpr UINT LB_GETITEMDATA = 0x0199;
constexpr UINT LB_SETITEMDATA = 0x019A;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;
constexpr UINT LB_SETITEMHEIGHT = 0x01A0;
constexpr UINT LB_GETITEMHEIGHT = 0x01A1;
constexpr UINT LB_FINDSTRINGEXACT = 0x01A2;
// The answer packs two values: the low word is the nearest item's index, and the high word is
// nonzero when the point lies outside the client area.
constexpr UINT LB_ITEMFROMPOINT = 0x01A9;

constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

// These continue the ODT_ values of the owner-draw part above and go into the same CtlType field,
// so a new one must differ from those too.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_HEADER = 100;
constexpr UINT ODT_TAB = 101;

// Headers. Texts are UTF-8 (the messages of the "A" family).
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HIDDEN = 0x0008;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FULLDRAG = 0x0080;

constexpr UINT HDM_GETITEMCOUNT = 0x1200;
constexpr UINT HDM_INSERTITEM = 0x1201;
constexpr UINT HDM_DELETEITEM = 0x1202;
constexpr UINT HDM_GETITEM = 0x1203;
constexpr UINT HDM_SETITEM = 0x1204;
constexpr UINT HDM_LAYOUT = 0x1205;
constexpr UINT HDM_HITTEST = 0x1206;
constexpr UINT HDM_GETITEMRECT = 0x1207;
// An item's index stays the same when columns are dragged; its order is the place it is shown at.
// With item 2 dragged to the front of three, the order array is 2, 0, 1 and this message turns
// order 0 into index 2.
constexpr UINT HDM_ORDERTOINDEX = 0x120F;
constexpr UINT HDM_GETORDERARRAY = 0x1211;
constexpr UINT HDM_SETORDERARRAY = 0x1212;

// Bits for HDITEM::mask, each standing for one field of the record.
constexpr UINT HDI_WIDTH = 0x0001;
// The same bit as HDI_WIDTH because both describe the single field cxy.
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;

// Alignment is a two-bit number, and left is zero, so it cannot be tested with &. Mask first:
// 0x4002 & HDF_JUSTIFYMASK gives 2, a centred text.
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_OWNERDRAW = 0x8000;

constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
constexpr UINT HHT_TORIGHT = 0x0400;
constexpr UINT HHT_TOLEFT = 0x0800;

// Codes of WM_NOTIFY are negative numbers held in an unsigned field: UINT(-300) is 0xFFFFFED4. The
// NM_, HDN_ and TCN_ codes lie in separate ranges, so one handler can switch over them all.
constexpr UINT HDN_ITEMCHANGING = UINT(-300);
constexpr UINT HDN_ITEMCHANGED = UINT(-301);
constexpr UINT HDN_ITEMCLICK = UINT(-302);
constexpr UINT HDN_DIVIDERDBLCLICK = UINT(-305);
constexpr UINT HDN_BEGINTRACK = UINT(-306);
constexpr UINT HDN_ENDTRACK = UINT(-307);
constexpr UINT HDN_TRACK = UINT(-308);
constexpr UINT HDN_BEGINDRAG = UINT(-310);
constexpr UINT HDN_ENDDRAG = UINT(-311);

// Only the fields named in mask count, both when setting and when asking. To read a text, the
// caller supplies the buffer in pszText and its size in cchTextMax.
struct HDITEM {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEM = HDITEM*;

// Both pointers belong to the caller. The header takes its place from the top of *prc, writes its
// own position to *pwpos and leaves the remaining area in *prc.
struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
using LPHDLAYOUT = HDLAYOUT*;

// The caller fills in pt, in client coordinates; flags and iItem are the answer.
struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};

// The NMHDR has to stay the first member: receivers get a pointer to it in lParam and cast that to
// this type.
struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};
using LPNMHEADER = NMHEADER*;

// Tab controls (styles TCS_FIXEDWIDTH and TCS_OWNERDRAWFIXED: platform/res/resdefs.h).
constexpr UINT TCM_GETIMAGELIST = 0x1302;
constexpr UINT TCM_SETIMAGELIST = 0x1303;
constexpr UINT TCM_GETITEMCOUNT = 0x1304;
constexpr UINT TCM_GETITEM = 0x1305;
constexpr UINT TCM_SETITEM = 0x1306;
constexpr UINT TCM_INSERTITEM = 0x1307;
constexpr UINT TCM_DELETEITEM = 0x1308;
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETITEMRECT = 0x130A;
constexpr UINT TCM_GETCURSEL = 0x130B;
constexpr UINT TCM_SETCURSEL = 0x130C;
constexpr UINT TCM_HITTEST = 0x130D;
// wParam gives the direction: TRUE turns a display area into the window rectangle it needs, FALSE
// turns a window rectangle into its display area.
constexpr UINT TCM_ADJUSTRECT = 0x1328;
constexpr UINT TCM_SETITEMSIZE = 0x1329;
constexpr UINT TCM_GETCURFOCUS = 0x132F;

// Not interchangeable with the HDI_ bits: 0x0002 means the image here but the text in an HDITEM.
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEMICON = 0x0002;
constexpr UINT TCHT_ONITEMLABEL = 0x0004;
// Covers two bits, so test it with & and not with ==. A hit on the label gives 0x0004, which is
// part of 0x0006 but not equal to it.
constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

constexpr UINT TCN_KEYDOWN = UINT(-550);
constexpr UINT TCN_SELCHANGE = UINT(-551);
// Sent before the selection moves, and a nonzero answer keeps the old tab; TCN_SELCHANGE follows
// once it has moved.
constexpr UINT TCN_SELCHANGING = UINT(-552);

// As with HDITEM, mask selects the valid fields, here with the TCIF_ bits.
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEM = TCITEM*;

// Has no item field, unlike HDHITTESTINFO: the index is the result of TCM_HITTEST itself.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
