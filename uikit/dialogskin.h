// The skin of the toolkit's dialogs: a frame in the frame colour, the body, a caption strip with
// its own text and a line under it, a close button square at the caption's right end and, for
// the plain skinned dialog, an optional inner panel. The whole picture is composed in a memory
// bitmap and copied once. Elements the skin lacks are skipped.
//
// Two shapes share it: the skinned dialog paints the whole window (client = window), the
// resizable one paints its client area, which is grown by 2 pixels on every side over the
// window, and leaves the outer ring to its non-client painting.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/gdi/crect.h"
#include "uikit/base/fontcustom.h"

class CDC;
class CWnd;

// The inner panel's style: seven words.
struct CButtonStyle {
    DWORD mode = 0;           // 0 none, 1 framed by skin elements, 2 plain with a border
    DWORD width = 0;          // mode 2
    DWORD height = 0;         // mode 2
    DWORD borderWidth = 1;    // mode 2
    DWORD fill = 0xFFFFFF;    // mode 2, COLORREF
    DWORD border = 0x969696;  // mode 2, COLORREF
    DWORD margin = 10;        // mode 2: distance from the left edge and from the caption

    // Copies all seven words into the panel style of `skin`.
    static void Apply(class CDialogSkin* skin, const CButtonStyle& style);
};

class CDialogSkin {
public:
    static constexpr COLORREF kFrameColor = 0xE35400;
    static constexpr int kMinCaptionHeight = 20;
    static constexpr int kCloseSize = 18;

    // The caption font's height: 16 for the skinned dialog, 18 for the resizable one.
    explicit CDialogSkin(LONG captionFontHeight = 16);

    void SetCaption(const CString& text) { m_caption = text; }
    const CString& GetCaption() const { return m_caption; }
    int GetCaptionHeight() const { return m_captionHeight; }
    // Never below 20.
    void SetCaptionHeight(int height);
    CFontCustom& GetCaptionFont() { return m_captionFont; }
    CButtonStyle& GetPanelStyle() { return m_panel; }
    const CButtonStyle& GetPanelStyle() const { return m_panel; }

    // The close button of a window `width` wide, in window coordinates: an 18 x 18 square two
    // pixels inside the caption's right end.
    static CRect CloseButtonRect(int width, int captionHeight);
    // The same for the resizable dialog, in its client coordinates.
    static CRect ResizableCloseButtonRect(int width, int captionHeight);
    // Whether a screen point lies in the caption strip of a window at `windowRect` (screen
    // coordinates): across the window's width, from its top + 2 to top + caption height + 2.
    static bool InCaptionStrip(const CRect& windowRect, int captionHeight, POINT screenPoint);
    // The hit-test answer of a skinned dialog: HTCAPTION inside its caption strip, else 0 (let
    // the dialog answer). `lParam` is WM_NCHITTEST's screen point.
    LRESULT HitTestCaption(HWND dialog, LPARAM lParam) const;

    // Whether a WM_COMMAND ends a resizable dialog as its close button's kit notification: the
    // kit's identifier with code 2222, sent by the close button itself. Other children use the
    // same pair for their own events (a changed text, a click) and never end the dialog.
    static bool IsCloseNotification(WPARAM wParam, LPARAM lParam, HWND closeButton);

    // One piece of an edge run: where it starts along the run and how long it is.
    struct Piece {
        int offset;
        int length;
        bool operator==(const Piece&) const = default;
    };
    // Tiles a run of `length` from `start` with tiles of `tile`: whole tiles, then one piece cut
    // to the remainder when above zero. With `closingExtra` the run always ends with a piece of
    // remainder + closingExtra. A run of 0 or less, or a tile of 0 or less, has no pieces.
    static std::vector<Piece> TileRun(int start, int length, int tile, int closingExtra = -1);

    // The skinned dialog's picture of a W x H window.
    void DrawDialog(CDC* pDC, int width, int height);
    // The resizable dialog's picture of its client area, for a W x H window.
    void DrawResizable(CDC* pDC, int width, int height);
    // The resizable dialog's frame ring in window coordinates.
    static void DrawFrameRing(CDC* pDC, int width, int height);

private:
    void DrawCaptionText(CDC* pDC, COLORREF background, const CRect& rect);
    void DrawFramedPanel(CDC* pDC, int width, int height);
    void DrawPlainPanel(CDC* pDC);

    CFontCustom m_captionFont;
    int m_captionHeight = kMinCaptionHeight;
    CString m_caption;
    CButtonStyle m_panel;
};

// Gives a skinned window the caption its skin paints as its window text, so that the window
// manager and task switchers name it by its caption; nothing while the window does not exist or
// the caption is empty.
void NameSkinnedWindow(CWnd* window, const CDialogSkin& skin);

namespace kovanta {

// The colour of an element's top-left pixel; false when the skin lacks the element.
bool SkinElementColor(CDC* reference, const char* name, COLORREF* color);

}  // namespace kovanta
