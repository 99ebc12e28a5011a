/*
 * Builds the two-button view switches and turns their clicks into mode changes or drop-down menus.
 * The click functions are static and have no switch object to consult, so they ask the installed
 * IViewSwitchHost for the mode and the frame boxes. Big buttons change the mode through the host
 * directly, while arrow buttons go through TrackViewMenu. The host is one global pointer shared by
 * all switches.
 */
#include "albumview/viewswitch.h"

#include "data/ids/kovanta.h"
#include "platform/ui/bcmenu.h"
#include "platform/ui/winapi.h"
#include "uikit/base/programsettings.h"

namespace {

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | BS_OWNERDRAW;
constexpr int kBigButtonWidth = 24;
// The thumbnail menu: resource 162, pop-up 1 ("VIEW"); the album menu: resource 139, pop-up 0.
constexpr int kThumbViewPopup = 1;
constexpr int kAlbumPopup = 0;
// The album tool bar's box; the switch box.
constexpr int kSwitchBox = 1;
constexpr int kAlbumToolBarBox = 6;

// The host in place while none is installed: it reports no window, no list and no boxes, so clicks
// do nothing and callers need no null test.
class NoFrame : public IViewSwitchHost {
public:
    CWnd* GetMainWindow() override { return nullptr; }
    int GetThumbnailViewMode() override { return 0; }
    void SetThumbnailViewMode(int) override {}
    BOOL CycleAlbumZoom() override { return FALSE; }
    BOOL GetFrameBox(int, RECT*) override { return FALSE; }
};

NoFrame g_noFrame;
IViewSwitchHost* g_host = &g_noFrame;

// Drops down the first sub-menu of pop-up `popup` of menu resource `menuId` at (x, y) with
// `align`, owned by the main window; `check` (non-zero) gets the radio mark among the thumbnail
// modes.
void TrackViewMenu(UINT menuId, int popup, UINT align, int x, int y, UINT check) {
    CWnd* main = kovanta::ViewSwitchHost().GetMainWindow();
    if (!main) return;
    BCMenu menu;
    if (!menu.LoadMenu(menuId)) return;
    CMenu* outer = menu.GetSubMenu(popup);
    CMenu* view = outer ? outer->GetSubMenu(0) : nullptr;
    if (!view) return;
    // Zero leaves the menu without a radio mark, as the album menu asks.
    if (check)
        view->CheckMenuRadioItem(ID_VIEW_LARGE_THUMBNAILS, ID_VIEW_DETAIL, check, MF_BYCOMMAND);
    view->TrackPopupMenu(align | TPM_LEFTBUTTON, x, y, main);
}

}  // namespace

namespace kovanta {

IViewSwitchHost* SetViewSwitchHost(IViewSwitchHost* host) {
    IViewSwitchHost* previous = g_host == &g_noFrame ? nullptr : g_host;
    g_host = host ? host : &g_noFrame;
    return previous;
}

IViewSwitchHost& ViewSwitchHost() {
    return *g_host;
}

int NextThumbnailViewMode(int mode) {
    // Any value outside 1 to 3 leads to 1, so 4 wraps round and an unknown mode starts afresh.
    return mode >= 1 && mode < 4 ? mode + 1 : 1;
}

}  // namespace kovanta

CViewSwitch::~CViewSwitch() {
    // The buttons are children of this window, so their objects go first, while the parent window
    // still exists.
    m_pBigButton.reset();
    m_pArrowButton.reset();
    if (m_hWnd) DestroyWindow();
}

BOOL CViewSwitch::Init() {
    m_pBigButton = std::make_unique<CButtonCustomExToolBar>(m_look.bigClick);
    m_pArrowButton = std::make_unique<CButtonCustomExToolBar>(m_look.arrowClick);
    // The buttons share the width without a gap: the big one takes 0 to 24, the arrow 24 to 37.
    // Creation stops at the first failure, before any bitmap is set.
    if (!m_pBigButton->Create("", kButtonStyle, RECT{0, 0, kBigButtonWidth, kHeight}, this,
                              kBigButtonId) ||
        !m_pArrowButton->Create("", kButtonStyle, RECT{kBigButtonWidth, 0, kWidth, kHeight}, this,
                                kArrowButtonId))
        return FALSE;
    m_pBigButton->SetTooltip(LoadStr(m_look.tooltipId));
    m_pBigButton->SetBitmap(m_look.bigElement);
    m_pArrowButton->SetBitmap(m_look.arrowElement);
    m_pBigButton->ShowWindow(SW_SHOW);
    m_pArrowButton->ShowWindow(SW_SHOW);
    return TRUE;
}

CThumbViewSwitch::CThumbViewSwitch()
    : CViewSwitch(Look{IDS_CHANGE_THUMBNAIL_VIEW, "IDB_BIG_BUTTON", "IDB_SMALL_BUTTON", OnBigClick,
                       OnArrowClick}) {}

void CThumbViewSwitch::OnBigClick() {
    IViewSwitchHost& host = kovanta::ViewSwitchHost();
    const int mode = host.GetThumbnailViewMode();
    if (mode != 0) host.SetThumbnailViewMode(kovanta::NextThumbnailViewMode(mode));
}

void CThumbViewSwitch::OnArrowClick() {
    IViewSwitchHost& host = kovanta::ViewSwitchHost();
    const int mode = host.GetThumbnailViewMode();
    RECT box;
    // `box` is uninitialised until GetFrameBox succeeds, so this test must come before its use.
    if (mode == 0 || !host.GetFrameBox(kSwitchBox, &box)) return;
    // The menu's right edge lies 37 pixels from the box's left edge. The checked command is
    // counted up from the first: mode 1 gives ID_VIEW_LARGE_THUMBNAILS itself, mode 3 the id two
    // above, so the four ids must stay consecutive and in mode order.
    TrackViewMenu(IDR_THUMBNAIL_CONTEXT_MENU, kThumbViewPopup, TPM_RIGHTALIGN, box.left + kWidth,
                  box.bottom, ID_VIEW_LARGE_THUMBNAILS - 1 + UINT(mode));
}

CAlbumViewSwitch::CAlbumViewSwitch()
    : CViewSwitch(Look{IDS_CHANGE_ALBUM_VIEW, "IDB_BIG_BUTTON2", "IDB_SMALL_BUTTON2", OnBigClick,
                       OnArrowClick}) {}

void CAlbumViewSwitch::OnBigClick() {
    kovanta::ViewSwitchHost().CycleAlbumZoom();
}

void CAlbumViewSwitch::OnArrowClick() {
    RECT box;
    if (!kovanta::ViewSwitchHost().GetFrameBox(kAlbumToolBarBox, &box)) return;
    TrackViewMenu(IDR_ALBUM_CONTEXT_MENU, kAlbumPopup, TPM_LEFTALIGN, box.right - kWidth,
                  box.bottom - 10, 0);
}

CWnd* CAlbumViewSwitch::Make(CWnd* parent, const RECT& rect, UINT id) {
    auto view = std::make_unique<CAlbumViewSwitch>();
    // Only the top left corner of `rect` counts; the size is fixed.
    const RECT place{rect.left, rect.top, rect.left + kWidth, rect.top + kHeight};
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, place, parent, id)) return nullptr;
    view->Init();
    // The caller takes over the object here; when Create fails, the unique_ptr deletes it instead.
    return view.release();
}
