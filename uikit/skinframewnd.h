// The skinned frame of a top-level window: a blue caption with the small icon, the title and
// three caption buttons cut from the skin atlas (minimise, maximise or restore, close; each with
// a normal, hover and pressed face), a blue menu bar below it and a blue sizing frame. The
// window is frameless; its owner reserves the caption, the menu bar and the frame around its
// client area, forwards the hit-test, non-client mouse and paint messages here, and the
// hit-test codes drive the system move and resize.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/cstring.h"
#include "platform/core/wintypes.h"

class CWnd;
class CDC;
class CCaptionStyle;
class CMenuStyle;

// Private hit-test codes of the caption buttons; the help button's is accepted, never produced.
constexpr int HTSKIN_HELP = 0x501;
constexpr int HTSKIN_MINIMIZE = 0x502;
constexpr int HTSKIN_MAXIMIZE = 0x503;
constexpr int HTSKIN_CLOSE = 0x504;

// Element names of the caption-button faces.
extern const char* const kSkinMinButton;
extern const char* const kSkinMaxButton;
extern const char* const kSkinRestoreButton;
extern const char* const kSkinCloseButton;

class CSkinFrameWnd {
public:
    // The geometry every skinned frame shares.
    struct Metrics {
        int captionHeight;  // Hc
        int menuHeight;
        SIZE button;        // the size of every caption button
        int frame;          // the sizing frame's width around the client area
    };

    CSkinFrameWnd();
    ~CSkinFrameWnd();
    CSkinFrameWnd(const CSkinFrameWnd&) = delete;
    CSkinFrameWnd& operator=(const CSkinFrameWnd&) = delete;

    // Starts skinning `frame` (its window exists).
    BOOL Attach(CWnd* frame);
    void Detach();
    CWnd* Frame() const { return m_frame; }

    static Metrics GetMetrics();
    // Where the client area lies in a window of w x h: below caption and menu bar, inside the
    // frame.
    static RECT ClientInset(int w, int h, const Metrics& m);
    // The caption button of `hit` (HTSKIN_...) in a window w pixels wide.
    static RECT ButtonRect(int hit, int w, const Metrics& m);
    // The code for a window-relative point of a window of w x h: the edge and corner zones, the
    // system-menu icon, the three buttons, the caption (also the menu bar) or the client area.
    static int Classify(int px, int py, int w, int h, const Metrics& m);

    // Hit test of a point in screen coordinates; sets the hover face of the button under it and
    // the normal faces of the others.
    int OnNcHitTest(int x, int y);
    // A press at (x, y) in screen coordinates: on a caption button its pressed face, on a menu-bar
    // item that item's pop-up. TRUE when the press was taken here (the system sees nothing of it).
    BOOL OnNcLButtonDown(int hit, int x, int y);
    // The menu-bar item under a window-relative point, -1 for none (as last painted).
    int HitTestMenuBar(POINT windowPoint) const;
    // Opens the pop-up of menu-bar item `item` under it; commands reach the frame.
    void TrackMenuBar(int item);
    // The release: minimise, maximise or restore, or close when it ends over the pressed button.
    void OnNcLButtonUp(int hit);
    // Paints caption, menu bar and frame into the window's drawing surface.
    void Paint(CDC* dc, BOOL active);

    const CString& MinFace() const { return m_minFace; }
    const CString& MaxFace() const { return m_maxFace; }
    const CString& CloseFace() const { return m_closeFace; }

private:
    void ResetFaces();
    void RepaintCaption();
    void PaintCaption(CDC* dc, int w, BOOL active);
    void PaintMenuBar(CDC* dc, int w);
    void PaintFrame(CDC* dc, int w, int h);

    CWnd* m_frame = nullptr;
    BOOL m_active = TRUE;
    CString m_minFace, m_maxFace, m_closeFace;
    BOOL m_closePressed = FALSE, m_maxPressed = FALSE, m_minPressed = FALSE;
    std::vector<RECT> m_menuItems;  // window coordinates, one per menu-bar item
    std::unique_ptr<CCaptionStyle> m_captionStyle;
    std::unique_ptr<CMenuStyle> m_menuStyle;
};
