// CRichEditCtrl: the rich edit control, window class "RichEdit20A". Its text is a document of
// paragraphs whose characters carry formats (bold, italic, underline, strike-out, link, colour,
// face, size): text set by WM_SETTEXT or streamed in takes the default format, text put in at an
// empty selection takes the insertion format (the format of the character before the caret,
// changed by EM_SETCHARFORMAT with SCF_SELECTION). A line break ("\r\n", "\r" or "\n") ends a
// paragraph and counts as one character; WM_GETTEXT answers paragraphs ended by "\r\n".
// Character positions count UTF-16 units as the document does: one per character of the Basic
// Multilingual Plane, two for a character beyond it.
//
// The text wraps at the window's width, at a given width (EM_SETTARGETDEVICE) or not at all, and
// scrolls vertically by pixels; WS_VSCROLL shows a bar while the text is taller than the window
// (ES_DISABLENOSCROLL keeps it shown, disabled), and WM_VSCROLL with SB_THUMBPOSITION scrolls it
// from outside whether or not the bar shows. A read-only control (ES_READONLY) takes no typing,
// cutting or pasting and shows no caret, but changes by message. Notifications to the parent,
// each when the event mask names it: EN_CHANGE and EN_UPDATE (WM_COMMAND) for every change of the
// text, EN_VSCROLL (WM_COMMAND) when the user scrolled, EN_SELCHANGE (WM_NOTIFY, SELCHANGE) when
// the selection changed, and EN_LINK (WM_NOTIFY, ENLINK) for the mouse messages over link text,
// with the whole link's character range; a parent that answers EN_LINK with nonzero keeps the
// control from handling that mouse message. EN_SETFOCUS and EN_KILLFOCUS always go.
#pragma once

#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

// ---- styles -------------------------------------------------------------------------------
constexpr DWORD ES_DISABLENOSCROLL = 0x00002000;

// ---- messages ------------------------------------------------------------------------------
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLINEFROMCHAR = WM_USER + 54;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;
constexpr UINT EM_SETTARGETDEVICE = WM_USER + 72;
constexpr UINT EM_STREAMIN = WM_USER + 73;

// ---- notifications and the event mask -----------------------------------------------------
constexpr UINT EN_SELCHANGE = 0x0702;
constexpr UINT EN_LINK = 0x070B;

constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_LINK = 0x04000000;

// ---- character formats ----------------------------------------------------------------------
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_STRIKEOUT = 0x00000008;
constexpr DWORD CFM_LINK = 0x00000020;
constexpr DWORD CFM_CHARSET = 0x08000000;
constexpr DWORD CFM_FACE = 0x20000000;
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
// Every attribute the control keeps.
constexpr DWORD CFM_ALL_KEPT = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK |
                               CFM_CHARSET | CFM_FACE | CFM_COLOR | CFM_SIZE;

constexpr DWORD CFE_BOLD = 0x00000001;
constexpr DWORD CFE_ITALIC = 0x00000002;
constexpr DWORD CFE_UNDERLINE = 0x00000004;
constexpr DWORD CFE_STRIKEOUT = 0x00000008;
constexpr DWORD CFE_LINK = 0x00000020;
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;

// EM_SETCHARFORMAT's wParam: the default format, the selection (or the insertion format when it
// is empty), or all the text and the default format.
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;

// yHeight counts twips (1/1440 inch; 20 to the point); the face name is cut to 31 bytes at a
// character boundary.
struct CHARFORMAT {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight;
    LONG yOffset;
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE];
};
static_assert(sizeof(CHARFORMAT) == 60);

// ---- paragraph formats ----------------------------------------------------------------------
// Of a paragraph's format the control keeps its tab stops: positions in twips from the left
// edge, each a left-aligned stop (the alignment bits of a position are not read).
constexpr DWORD PFM_TABSTOPS = 0x00000010;
constexpr int MAX_TAB_STOPS = 32;

struct PARAFORMAT {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wReserved;
    LONG dxStartIndent;
    LONG dxRightIndent;
    LONG dxOffset;
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
};
static_assert(sizeof(PARAFORMAT) == 156);

struct CHARRANGE {
    LONG cpMin;
    LONG cpMax;
};

// ---- streams ---------------------------------------------------------------------------------
constexpr WPARAM SF_TEXT = 0x0001;
constexpr WPARAM SF_RTF = 0x0002;
constexpr WPARAM SFF_SELECTION = 0x8000;

// Fills `buffer` with at most `size` bytes and sets `*got` to the number written; 0 at the end.
// A nonzero answer stops the stream and is kept in dwError.
using EDITSTREAMCALLBACK = DWORD (*)(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got);

struct EDITSTREAM {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
};

// ---- notification records ---------------------------------------------------------------------
constexpr WORD SEL_EMPTY = 0x0000;
constexpr WORD SEL_TEXT = 0x0001;
constexpr WORD SEL_MULTICHAR = 0x0004;

struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
};

// The mouse message over link text (msg, wParam, lParam as the control received it) and the
// link's character range.
struct ENLINK {
    NMHDR nmhdr;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    CHARRANGE chrg;
};

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    CRichEditCtrl() = default;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    DWORD GetEventMask() const { return DWORD(SendMessage(EM_GETEVENTMASK)); }
    DWORD SetEventMask(DWORD mask) { return DWORD(SendMessage(EM_SETEVENTMASK, 0, LPARAM(mask))); }

    // The selection's (or the insertion point's) format; answers the mask of the attributes that
    // are the same over the whole selection.
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const {
        format.cbSize = sizeof(CHARFORMAT);
        return DWORD(
            SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    BOOL SetSelectionCharFormat(CHARFORMAT& format) {
        format.cbSize = sizeof(CHARFORMAT);
        return BOOL(
            SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
    }
    DWORD GetDefaultCharFormat(CHARFORMAT& format) const {
        format.cbSize = sizeof(CHARFORMAT);
        return DWORD(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
    }
    BOOL SetDefaultCharFormat(CHARFORMAT& format) {
        format.cbSize = sizeof(CHARFORMAT);
        return BOOL(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
    }

    // -1 as start removes the selection; -1 as end selects to the end of the text.
    void SetSel(long start, long end) {
        CHARRANGE range{LONG(start), LONG(end)};
        SetSel(range);
    }
    void SetSel(CHARRANGE& range) { SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range)); }
    void GetSel(long& start, long& end) const {
        CHARRANGE range{0, 0};
        GetSel(range);
        start = range.cpMin;
        end = range.cpMax;
    }
    void GetSel(CHARRANGE& range) const {
        SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) {
        SendMessage(EM_REPLACESEL, WPARAM(canUndo), reinterpret_cast<LPARAM>(text));
    }
    long GetTextLength() const { return long(SendMessage(WM_GETTEXTLENGTH)); }

    long StreamIn(int format, EDITSTREAM& stream) {
        return long(SendMessage(EM_STREAMIN, WPARAM(format), reinterpret_cast<LPARAM>(&stream)));
    }
    // No device: line width 0 wraps at the window, 1 does not wrap, any other wraps at that many
    // twips.
    BOOL SetTargetDevice(HDC dc, long lineWidth) {
        return BOOL(
            SendMessage(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(dc), LPARAM(lineWidth)));
    }
    // Answers the colour before.
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF colour) {
        return COLORREF(SendMessage(EM_SETBKGNDCOLOR, WPARAM(systemColor), LPARAM(colour)));
    }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, readOnly)); }
    // The paragraph format of the paragraphs the selection touches (their tab stops).
    BOOL SetParaFormat(PARAFORMAT& format) {
        return BOOL(SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format)));
    }

    int GetFirstVisibleLine() const { return int(SendMessage(EM_GETFIRSTVISIBLELINE)); }
    BOOL LineScroll(int lines, int chars = 0) {
        return BOOL(SendMessage(EM_LINESCROLL, WPARAM(chars), LPARAM(lines)));
    }
    int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
    int LineIndex(int line = -1) const { return int(SendMessage(EM_LINEINDEX, WPARAM(line))); }
    long LineFromChar(long index) const {
        return long(SendMessage(EM_EXLINEFROMCHAR, 0, LPARAM(index)));
    }

    BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
    BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
    BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
    void Clear() { SendMessage(WM_CLEAR); }
    void Copy() { SendMessage(WM_COPY); }
    void Cut() { SendMessage(WM_CUT); }
    void Paste() { SendMessage(WM_PASTE); }
};
