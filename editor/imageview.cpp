/*
 * Paints the document's working picture in a scrolling window and turns wheel, keys, drags and
 * clicks into scrolling and zooming. Relayout is the centre: from the picture's size, the client
 * area and m_zoom or the fit flag it derives m_rcImage and the scroll sizes, which drawing, hit
 * tests and the cursor choice then read. Zoom steps go through ZoomAtPoint, which lays out again
 * and then scrolls; the fit flag must be off by then, or Relayout replaces the zoom. Adding the
 * scroll position to a client point gives a content point.
 */
#include "editor/imageview.h"

#include <algorithm>
#include <cmath>

#include "data/ids/pictavo.h"
#include "editor/imagecontainer.h"
#include "editor/pictavodoc.h"
#include "editor/zoomsteps.h"
#include "imaging/error.h"
#include "imaging/paint.h"
#include "platform/gdi/dc.h"
#include "platform/res/resourceloader.h"
#include "platform/ui/winapi.h"

IMPLEMENT_DYNCREATE(CBaseImageView, CScrollView)

BEGIN_MESSAGE_MAP(CBaseImageView, CScrollView)
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_MOUSEACTIVATE()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_SETCURSOR()
ON_WM_KEYDOWN()
ON_COMMAND(ID_VIEW_ZOOM_IN, OnViewZoomIn)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_IN, OnUpdateViewZoomIn)
ON_COMMAND(ID_VIEW_ZOOM_OUT, OnViewZoomOut)
ON_UPDATE_COMMAND_UI(ID_VIEW_ZOOM_OUT, OnUpdateViewZoomOut)
ON_COMMAND(ID_VIEW_FULL_SIZE, OnViewFullSize)
ON_UPDATE_COMMAND_UI(ID_VIEW_FULL_SIZE, OnUpdateViewFullSize)
ON_MESSAGE(WM_EDITOR_OPEN_PROGRESS, OnOpenProgress)
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kBackground = 0xF0F0F0;
constexpr int kLineStep = 20;
// Marks an axis that a key does not move; the value equals none of the SB_ codes.
constexpr UINT kNoScroll = 0xFF;
// The key flags' bit of a key pressed with Alt.
constexpr UINT kKeyAltDown = 0x2000;

}  // namespace

using kovanta::editor::RoundHalfAway;

CBaseImageView::CBaseImageView() = default;

CBaseImageView::~CBaseImageView() = default;

CPictavoDoc* CBaseImageView::GetDocument() const {
    return dynamic_cast<CPictavoDoc*>(m_pDocument);
}

// Null when the parent is some other window, so callers test the result before they use it.
CImageContainer* CBaseImageView::Container() const {
    return dynamic_cast<CImageContainer*>(GetParent());
}

// True also guarantees that GetDocument is not null, which the command update handlers rely on.
bool CBaseImageView::HasPicture() const {
    const CPictavoDoc* doc = GetDocument();
    return doc && doc->Image().Working().IsAllocated();
}

SIZE CBaseImageView::PictureSize() const {
    if (!HasPicture()) return SIZE{1, 1};
    const auto& working = GetDocument()->Image().Working();
    return SIZE{working.Width(), working.Height()};
}

void CBaseImageView::OnInitialUpdate() {
    // Set before the base call, so that an OnUpdate coming from the base class is already acted
    // on.
    m_bInitialised = TRUE;
    CScrollView::OnInitialUpdate();
    m_zoom = 100;
    // A provisional size that gives the scroll view a mapping mode; Relayout sets the real one.
    SetScrollSizes(MM_TEXT, SIZE{100, 100});
    const HINSTANCE resources = AfxGetResourceHandle();
    m_hZoomInCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_ZOOM_IN));
    m_hZoomOutCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_ZOOM_OUT));
    m_hHandCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_HAND_MOVE));
    m_hGrabCursor = ::LoadCursor(resources, MAKEINTRESOURCE(IDC_HAND_GRAB));
    OnUpdate(nullptr, CPictavoDoc::kHintImage, nullptr);
}

void CBaseImageView::ShowViewCursor(ViewCursor which) const {
    // A bundle without the view's cursors (or a view not yet updated) shows the standard cross
    // for the zoom modes and the hand for moving.
    HCURSOR cursor = nullptr;
    // Hand keeps this default; the other cases name their own standard cursor.
    LPCSTR standard = IDC_HAND;
    switch (which) {
        case ViewCursor::ZoomIn:
            cursor = m_hZoomInCursor;
            standard = IDC_CROSS;
            break;
        case ViewCursor::ZoomOut:
            cursor = m_hZoomOutCursor;
            standard = IDC_CROSS;
            break;
        case ViewCursor::Hand:
            cursor = m_hHandCursor;
            break;
        case ViewCursor::Grab:
            cursor = m_hGrabCursor;
            standard = IDC_SIZEALL;
            break;
    }
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, standard));
}

void CBaseImageView::OnUpdate(CView* sender, LPARAM hint, CObject* object) {
    if (m_bInitialised) {
        // A plain update of all views, with no sender and no hint, counts as a change of the whole
        // image.
        if (hint == 0 && !sender) hint = CPictavoDoc::kHintImage;
        // The paint palette of the original is not needed: every bitmap is painted in true
        // colour, so the palette bit asks for nothing.
        if (hint & CPictavoDoc::kHintSize) Relayout();
    }
    // The base gets the hint as replaced above, not the 0 that came in.
    if (m_hWnd) CScrollView::OnUpdate(sender, hint, object);
}

void CBaseImageView::Relayout() {
    // SetScrollSizes can resize the view, and OnSize calls back into this method; the flag ends
    // that nested call, and the loop below picks up the new client area instead.
    if (!m_hWnd || m_inRelayout) return;
    m_inRelayout = true;
    const SIZE picture = PictureSize();
    // Setting the sizes shows or hides the view's bars, which changes the client area that the
    // page (and a fitted zoom) was taken from: lay out again until the client area holds. A
    // page left from the old bars would call for a bar the picture does not need. Two passes
    // settle it; the third only guards against a client area that keeps changing.
    RECT client{0, 0, -1, -1};
    // The impossible client size of -1 makes the first pass run in any case. If a 800 x 600 client
    // shrinks to 783 wide because a bar appears, the second pass lays out for 783, and the third
    // stops at the comparison if nothing moved again.
    for (int pass = 0; pass < 3; ++pass) {
        RECT now;
        GetClientRect(&now);
        if (now.right == client.right && now.bottom == client.bottom) break;
        client = now;
        SIZE shown;
        if (m_bFitToWindow) {
            // While fitting, m_zoom is an outcome and not an input, so a later zoom step starts
            // from the fitted value.
            m_zoom = kovanta::editor::FitZoom(picture.cx, picture.cy, client.right, client.bottom);
            shown =
                kovanta::editor::FittedSize(picture.cx, picture.cy, client.right, client.bottom);
        } else {
            shown = kovanta::editor::ZoomedSize(picture.cx, picture.cy, m_zoom);
        }
        m_rcImage = RECT{0, 0, shown.cx, shown.cy};
        SetScrollSizes(MM_TEXT, shown, SIZE{client.right, client.bottom},
                       SIZE{kLineStep, kLineStep});
    }
    m_inRelayout = false;
    // Called with the guard already cleared, so that a resize of the view by the container is laid
    // out too.
    if (CImageContainer* container = Container()) container->RecalcLayout();
}

void CBaseImageView::OnSize(UINT type, int cx, int cy) {
    CScrollView::OnSize(type, cx, cy);
    Relayout();
}

// OnEraseBkgnd paints nothing, so each path here has to cover the whole clip area itself, with
// picture or background.
void CBaseImageView::OnDraw(CDC* dc) {
    RECT clip;
    dc->GetClipBox(&clip);
    CPictavoDoc* doc = GetDocument();
    // This comes before the test for a loaded picture, because the reduced one is shown while the
    // document may have no working image yet. It ignores m_zoom and m_rcImage.
    if (const auto first = doc ? doc->FirstPicture() : nullptr) {
        // An open under way: its reduced picture, fitted to the window, until the whole one
        // is there.
        dc->FillSolidRect(&clip, kBackground);
        RECT client;
        GetClientRect(&client);
        const SIZE fitted =
            kovanta::editor::FittedSize(first->Width(), first->Height(), client.right, client.bottom);
        const CPoint scroll = GetDeviceScrollPosition();
        // The device context is in content coordinates, so adding the scroll position pins the
        // picture to the window's top-left corner.
        const RECT dest{scroll.x, scroll.y, scroll.x + fitted.cx, scroll.y + fitted.cy};
        kovanta::imaging::PaintBitmap(*dc, *first, dest, &clip);
        return;
    }
    if (!HasPicture() || !doc->Image().IsLoaded()) {
        dc->FillSolidRect(&clip, kBackground);
        return;
    }
    RECT client;
    GetClientRect(&client);
    const CPoint scroll = GetDeviceScrollPosition();
    // The image pixels that show, and where they land (content coordinates): the picture is
    // reduced to the window's size before the values are applied to it.
    const SIZE picture = PictureSize();
    // Taken from the laid-out rectangle instead of m_zoom, so that the rounding of the shown size
    // is included and the last pixel ends exactly at the picture's edge.
    const double zx = double(m_rcImage.right) / picture.cx, zy = double(m_rcImage.bottom) / picture.cy;
    const RECT visible{std::max<LONG>(0, scroll.x), std::max<LONG>(0, scroll.y),
                       std::min<LONG>(m_rcImage.right, scroll.x + client.right),
                       std::min<LONG>(m_rcImage.bottom, scroll.y + client.bottom)};
    if (visible.right > visible.left && visible.bottom > visible.top) {
        // Rounded outwards to whole image pixels, so that partly visible ones are included. At a
        // factor of 3, visible columns 100 to 500 give source columns 33 to 167.
        const RECT source{LONG(std::floor(visible.left / zx)), LONG(std::floor(visible.top / zy)),
                          std::min<LONG>(picture.cx, LONG(std::ceil(visible.right / zx))),
                          std::min<LONG>(picture.cy, LONG(std::ceil(visible.bottom / zy)))};
        // Computed back from the whole source pixels, so it may reach past the visible part:
        // columns 33 to 167 at a factor of 3 land on 99 to 501. The clip cuts off the excess.
        const RECT dest{LONG(source.left * zx), LONG(source.top * zy), LONG(source.right * zx),
                        LONG(source.bottom * zy)};
        // The smaller of the two sizes: a reduced picture is prepared at its shown size, an
        // enlarged one at its own. In the example the source is 134 wide and the target 402, so
        // 134 is prepared and PaintBitmap stretches it.
        const SIZE size{std::min(dest.right - dest.left, source.right - source.left),
                        std::min(dest.bottom - dest.top, source.bottom - source.top)};
        const kovanta::imaging::Bitmap& shown = m_preview.Get(doc->Image(), source, size);
        if (WantsCropShade()) {
            // The shade is drawn on a copy, so the preview's bitmap stays unshaded; without a
            // shade no copy is made.
            kovanta::imaging::Bitmap shaded = shown;
            DrawCropShade(shaded, m_preview.Source());
            kovanta::imaging::PaintBitmap(*dc, shaded, dest, &clip);
        } else {
            kovanta::imaging::PaintBitmap(*dc, shown, dest, &clip);
        }
    }
    // The strips right of and below a picture smaller than the window.
    const LONG right = std::max(client.right + scroll.x, m_rcImage.right);
    const LONG bottom = std::max(client.bottom + scroll.y, m_rcImage.bottom);
    // With a 500 x 400 picture in an 800 x 600 window, unscrolled, these are (500, 0)-(800, 600)
    // and (0, 400)-(800, 600). When the picture fills a direction, its strip is empty and is
    // skipped.
    const RECT strips[] = {{m_rcImage.right, 0, right, bottom}, {0, m_rcImage.bottom, right, bottom}};
    for (const RECT& r : strips)
        if (r.right > r.left && r.bottom > r.top) dc->FillSolidRect(&r, kBackground);
}

// The point is given in picture pixels and is aimed at the window's centre. The fit flag must be
// off, since Relayout would otherwise overwrite the zoom.
void CBaseImageView::ZoomAtPoint(double zoom, int x, int y) {
    RECT client;
    GetClientRect(&client);
    const CPoint scroll = GetDeviceScrollPosition();
    RECT visible{client.left + scroll.x, client.top + scroll.y, client.right + scroll.x,
                 client.bottom + scroll.y};
    // Leaves out the background beside a small picture, so that the centre is that of the
    // picture's visible part.
    visible.right = std::min(visible.right, m_rcImage.right);
    visible.bottom = std::min(visible.bottom, m_rcImage.bottom);
    double ax = x, ay = y;
    if (x == -1 || y == -1) {
        // Uses the old zoom, so it has to run before m_zoom changes. Content columns 0 to 400 at
        // 100 % give picture column 200.
        ax = double((visible.left + visible.right) * 100 / 2) / m_zoom;
        ay = double((visible.top + visible.bottom) * 100 / 2) / m_zoom;
    }
    m_zoom = zoom;
    Relayout();
    const double sx = ax * m_zoom * 0.01, sy = ay * m_zoom * 0.01;
    // Picture column 200 at a new zoom of 200 % lies at content column 400; in a window 400 wide
    // the left edge then goes to 200.
    const int left = RoundHalfAway(sx - client.right * 0.5);
    const int top = RoundHalfAway(sy - client.bottom * 0.5);
    // Keeps the wanted corner within the scroll range; a picture no larger than the window gives
    // 0.
    const int wantedLeft = std::clamp<int>(left, 0, std::max<int>(0, m_rcImage.right - client.right));
    const int wantedTop = std::clamp<int>(top, 0, std::max<int>(0, m_rcImage.bottom - client.bottom));
    // Read again, because Relayout may have moved the scroll position, and OnScrollBy takes a
    // distance.
    const CPoint now = GetDeviceScrollPosition();
    OnScrollBy(SIZE{wantedLeft - now.x, wantedTop - now.y}, TRUE);
    if (CImageContainer* container = Container()) container->UpdateScrollPositions();
    Invalidate(FALSE);
}

void CBaseImageView::ZoomIn() {
    // Leaves fitting but keeps the fitted zoom as the start of the step.
    m_bFitToWindow = FALSE;
    ZoomAtPoint(kovanta::editor::ZoomInStep(m_zoom), -1, -1);
    if (CImageContainer* container = Container()) container->RecalcLayout();
}

void CBaseImageView::ZoomOut() {
    m_bFitToWindow = FALSE;
    ZoomAtPoint(kovanta::editor::ZoomOutStep(m_zoom), -1, -1);
    if (CImageContainer* container = Container()) container->RecalcLayout();
}

void CBaseImageView::FitToWindow() {
    m_bFitToWindow = TRUE;
    // The click modes end here, because a click in them would leave the fit again.
    m_bZoomInMode = m_bZoomOutMode = FALSE;
    Relayout();
    ScrollToPosition(POINT{0, 0});
    if (CImageContainer* container = Container()) container->UpdateScrollPositions();
    Invalidate(FALSE);
}

int CBaseImageView::OnMouseActivate(CWnd* topParent, UINT hitTest, UINT message) {
    // A click makes the image view the frame's active view again, which the tools' commands
    // are routed through.
    CScrollView::OnMouseActivate(topParent, hitTest, message);
    // Whatever the base answers, the click activates the window and is still delivered as a button
    // press.
    return MA_ACTIVATE;
}

BOOL CBaseImageView::OnMouseWheel(UINT flags, short delta, POINT point) {
    // With Shift or Ctrl held the wheel does not scroll the picture, and FALSE reports the message
    // as not handled.
    if (flags & (MK_SHIFT | MK_CONTROL)) return FALSE;
    const BOOL done = CScrollView::OnMouseWheel(flags, delta, point);
    if (CImageContainer* container = Container()) container->UpdateScrollPositions();
    return done;
}

void CBaseImageView::OnLButtonDown(UINT flags, POINT point) {
    const CPoint scroll = GetDeviceScrollPosition();
    // The picture's rectangle in client coordinates; a press on the background beside it does
    // nothing.
    const RECT shown{m_rcImage.left - scroll.x, m_rcImage.top - scroll.y, m_rcImage.right - scroll.x,
                     m_rcImage.bottom - scroll.y};
    if (point.x < shown.left || point.x >= shown.right || point.y < shown.top ||
        point.y >= shown.bottom)
        return;
    SetCapture();
    RECT client;
    GetClientRect(&client);
    if (m_bZoomOutMode || m_bZoomInMode) {
        // Brings the clicked point towards the centre before zooming, because the zoom step holds
        // the centre of what shows. A click at 600 in a window 800 wide scrolls right by 200.
        OnScrollBy(SIZE{point.x - client.right / 2, point.y - client.bottom / 2}, TRUE);
        if (m_bZoomOutMode)
            ZoomOut();
        else
            ZoomIn();
    } else if (!m_bFitToWindow && (m_rcImage.right > client.right || m_rcImage.bottom > client.bottom)) {
        // The cursor is set here because OnSetCursor leaves it alone while the mouse is captured.
        ShowViewCursor(ViewCursor::Grab);
        m_dragMouse = point;
        // Both starting points stay fixed for the whole drag, so each move is measured from the
        // press and no error adds up.
        m_dragScroll = POINT{scroll.x, scroll.y};
        m_bDragging = TRUE;
    }
    CScrollView::OnLButtonDown(flags, point);
}

void CBaseImageView::OnMouseMove(UINT flags, POINT point) {
    if (m_bZoomInMode || m_bZoomOutMode || m_bFitToWindow || !m_bDragging) {
        CScrollView::OnMouseMove(flags, point);
        return;
    }
    // The picture follows the hand: the scroll position is the start less the movement.
    ScrollToPosition(POINT{m_dragScroll.x + m_dragMouse.x - point.x,
                           m_dragScroll.y + m_dragMouse.y - point.y});
    if (CImageContainer* container = Container()) container->UpdateScrollPositions();
}

void CBaseImageView::OnLButtonUp(UINT flags, POINT point) {
    ::ReleaseCapture();
    if (m_bDragging) {
        ShowViewCursor(ViewCursor::Hand);
        m_bDragging = FALSE;
    }
    CScrollView::OnLButtonUp(flags, point);
}

bool CBaseImageView::SetBusyCursor() const {
    const CPictavoDoc* doc = GetDocument();
    if (!doc || !doc->ShowsBusyCue()) return false;
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    return true;
}

BOOL CBaseImageView::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
    // Leaves child windows to the base class.
    if (wnd != this) return CScrollView::OnSetCursor(wnd, hitTest, message);
    // Tested before the capture, so the wait cursor also replaces the closed hand during a drag.
    if (SetBusyCursor()) return TRUE;
    if (::GetCapture() == m_hWnd) return TRUE;
    POINT point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    RECT client;
    GetClientRect(&client);
    const CPoint scroll = GetDeviceScrollPosition();
    // A point on the view's own border or bars lies outside the client area and gets the arrow.
    const bool inPicture = point.x >= 0 && point.y >= 0 && point.x < client.right &&
                           point.y < client.bottom && point.x + scroll.x < m_rcImage.right &&
                           point.y + scroll.y < m_rcImage.bottom;
    // The zoom click modes show their magnifier; the hand shows when the picture is larger
    // than the window.
    if (inPicture && m_bZoomOutMode)
        ShowViewCursor(ViewCursor::ZoomOut);
    else if (inPicture && m_bZoomInMode)
        ShowViewCursor(ViewCursor::ZoomIn);
    else if (inPicture && (client.right < m_rcImage.right || client.bottom < m_rcImage.bottom))
        ShowViewCursor(ViewCursor::Hand);
    else
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

void CBaseImageView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    const bool alt = (flags & kKeyAltDown) != 0;
    // Combinations with Alt or Shift go to the base class without scrolling here.
    if (alt || (::GetKeyState(VK_SHIFT) & 0x8000)) {
        CScrollView::OnKeyDown(key, repeat, flags);
        return;
    }
    const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    UINT h = kNoScroll, v = kNoScroll;
    switch (key) {
        case VK_HOME: h = SB_LEFT; v = SB_TOP; break;
        case VK_END: h = SB_RIGHT; v = SB_BOTTOM; break;
        case VK_LEFT: h = ctrl ? SB_PAGELEFT : SB_LINELEFT; break;
        case VK_RIGHT: h = ctrl ? SB_PAGERIGHT : SB_LINERIGHT; break;
        case VK_UP: v = ctrl ? SB_PAGEUP : SB_LINEUP; break;
        case VK_DOWN: v = ctrl ? SB_PAGEDOWN : SB_LINEDOWN; break;
        default: break;
    }
    if (h != kNoScroll || v != kNoScroll) {
        // The horizontal code goes in the low byte and the vertical one in the high byte.
        // Ctrl+Right sends SB_PAGERIGHT with kNoScroll above it, so only the horizontal position
        // changes.
        OnScroll(MAKEWORD(h, v), 0, TRUE);
        if (CImageContainer* container = Container()) container->UpdateScrollPositions();
    }
    CScrollView::OnKeyDown(key, repeat, flags);
}

// Switches the click mode on or off without zooming; the zoom itself follows with a click in the
// picture. The two modes exclude each other, as in OnViewZoomOut.
void CBaseImageView::OnViewZoomIn() {
    m_bZoomOutMode = FALSE;
    m_bFitToWindow = FALSE;
    m_bDragging = FALSE;
    m_bZoomInMode = !m_bZoomInMode;
}

void CBaseImageView::OnViewZoomOut() {
    m_bZoomInMode = FALSE;
    m_bFitToWindow = FALSE;
    m_bDragging = FALSE;
    m_bZoomOutMode = !m_bZoomOutMode;
}

// This command fits the picture into the window; it does not set 100 %.
void CBaseImageView::OnViewFullSize() {
    FitToWindow();
}

LRESULT CBaseImageView::OnOpenProgress(WPARAM, LPARAM) {
    if (CPictavoDoc* doc = GetDocument()) doc->OnOpenProgress();
    return 0;
}

void CBaseImageView::OnUpdateViewZoomIn(CCmdUI* ui) {
    // At the upper limit the click mode ends by itself, as a further click could not enlarge the
    // picture.
    if (m_zoom >= kovanta::editor::kMaxZoom) m_bZoomInMode = FALSE;
    const CPictavoDoc* doc = GetDocument();
    ui->SetCheck(m_bZoomInMode ? 1 : 0);
    // HasPicture comes first, since it keeps a null document from being read for the tool mode.
    ui->Enable(HasPicture() && m_zoom < kovanta::editor::kMaxZoom && doc->m_nToolMode == 0);
}

void CBaseImageView::OnUpdateViewZoomOut(CCmdUI* ui) {
    // Compared with <= because a fitted zoom may already lie below the smallest step.
    if (m_zoom <= kovanta::editor::kMinZoom) m_bZoomOutMode = FALSE;
    const CPictavoDoc* doc = GetDocument();
    ui->SetCheck(m_bZoomOutMode ? 1 : 0);
    ui->Enable(HasPicture() && m_zoom > kovanta::editor::kMinZoom && doc->m_nToolMode == 0);
}

void CBaseImageView::OnUpdateViewFullSize(CCmdUI* ui) {
    const CPictavoDoc* doc = GetDocument();
    ui->Enable(HasPicture() && doc->m_nToolMode == 0);
}
