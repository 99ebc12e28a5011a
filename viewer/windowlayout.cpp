/*
 * Carries the main window's rectangle, show state and pane percentages from one run to the next,
 * and fits a stored rectangle to the screens present now. Load fills the members from the settings
 * rows and ApplyTo places the frame by way of PlacementRect. CaptureFrom and SetPanePercent take
 * the state back from the live window, and have to run before Save for it to be stored. Rectangles
 * are half-open: right and bottom lie one past the last pixel.
 */
#include "viewer/windowlayout.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/ui/wnd.h"
#include "uikit/base/regsettings.h"

namespace {

// These numbers are the stored format; changing one makes existing settings load from the wrong
// row.
enum Row {
    kRowTreeThumbnails = 20,
    kRowThumbnailsAlbum = 21,
    kRowTreeHints = 22,
    kRowHeight = 23,
    kRowPosX = 24,
    kRowPosY = 25,
    kRowMaximized = 26,
    kRowWidth = 27,
};
// Entry i is the row of m_percents[i], which Load and Save both rely on; pane 1 is entry 0.
constexpr int kPercentRows[3] = {kRowTreeThumbnails, kRowThumbnailsAlbum, kRowTreeHints};

int ReadInt(CRegSettings& reg, int row) {
    int value = 0;
    if (!reg.GetDWORD(row, &value)) return 0;
    return value;
}

BOOL WriteInt(CRegSettings& reg, int row, int value) {
    DWORD word = DWORD(value);
    return reg.SetDWORD(row, &word);
}

bool IsEmpty(const RECT& r) { return r.right - r.left <= 0 || r.bottom - r.top <= 0; }

// The strict comparison means that rectangles sharing just an edge, such as 0 to 100 and 100 to
// 200, do not intersect.
bool Intersects(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// How far `r`'s centre lies from `screen` (0 inside).
long long Distance(const RECT& r, const RECT& screen) {
    // Widened before adding, since the sum of two large coordinates can exceed an int.
    long long cx = (static_cast<long long>(r.left) + r.right) / 2;
    long long cy = (static_cast<long long>(r.top) + r.bottom) / 2;
    long long dx = cx < screen.left ? screen.left - cx : cx > screen.right ? cx - screen.right : 0;
    long long dy = cy < screen.top ? screen.top - cy : cy > screen.bottom ? cy - screen.bottom : 0;
    // The squared distance is enough for comparing screens: 300 across and 400 down gives 250000.
    return dx * dx + dy * dy;
}

}  // namespace

BOOL CWindowLayout::Load() {
    CRegSettings reg;
    int height = ReadInt(reg, kRowHeight);
    int width = ReadInt(reg, kRowWidth);
    int left = ReadInt(reg, kRowPosX);
    int top = ReadInt(reg, kRowPosY);
    // Missing rows leave 0 here, which PercentsValid rejects, so GetPercents then returns nothing.
    for (int i = 0; i < 3; ++i) m_percents[i] = float(ReadInt(reg, kPercentRows[i]));
    m_showState = DWORD(ReadInt(reg, kRowMaximized));
    // Sums wrap like the stored 32-bit values would; a rectangle that wraps reads as empty.
    m_rect = RECT{left, top, int(unsigned(left) + unsigned(width)),
                  int(unsigned(top) + unsigned(height))};
    return TRUE;
}

BOOL CWindowLayout::Save() const {
    if (IsEmpty(m_rect)) return FALSE;
    CRegSettings reg;
    // Each write runs even after an earlier one failed; a failure only turns the result FALSE.
    BOOL ok = WriteInt(reg, kRowHeight, m_rect.bottom - m_rect.top);
    ok &= WriteInt(reg, kRowWidth, m_rect.right - m_rect.left);
    ok &= WriteInt(reg, kRowPosX, m_rect.left);
    ok &= WriteInt(reg, kRowPosY, m_rect.top);
    for (int i = 0; i < 3; ++i) ok &= WriteInt(reg, kPercentRows[i], StoredPercent(m_percents[i]));
    ok &= WriteInt(reg, kRowMaximized, int(m_showState));
    return ok;
}

int CWindowLayout::StoredPercent(float percent) {
    // 33.6 is stored as 34. NaN, infinities and magnitudes from 1e9 up become 0, which keeps the
    // conversion within an int.
    return std::isfinite(percent) && std::fabs(percent) < 1e9f ? int(std::lround(percent)) : 0;
}

RECT CWindowLayout::PlacementRect(const std::vector<RECT>& screens) const {
    RECT r = m_rect;
    const auto coversScreen = [&r](const RECT& s) {
        return r.left <= s.left && r.top <= s.top && r.right >= s.right && r.bottom >= s.bottom;
    };
    if (IsEmpty(r) ||
        (m_showState == 3 && std::any_of(screens.begin(), screens.end(), coversScreen))) {
        // With the initial default size of 600 by 450 this gives left 60, top 45, right 660 and
        // bottom 495.
        int left = m_defaultSize.cx / 10, top = m_defaultSize.cy / 10;
        r = RECT{left, top, left + m_defaultSize.cx, top + m_defaultSize.cy};
    }
    // With no screens there is nothing to fit to, and front() below needs at least one.
    if (screens.empty()) return r;
    // Any overlap, even a single pixel, keeps the rectangle unchanged.
    for (const RECT& s : screens)
        if (Intersects(r, s)) return r;
    // Off every screen: move onto the nearest one, keeping the size where it fits.
    const RECT* nearest = &screens.front();
    // On equal distances the earlier screen in the list wins.
    for (const RECT& s : screens)
        if (Distance(r, s) < Distance(r, *nearest)) nearest = &s;
    // The size is cut to the screen first, so that the upper bounds passed to clamp never fall
    // below the lower ones. On a screen from 0 to 1920, a 600 wide window at 2500 moves to 1320.
    int w = std::min(r.right - r.left, nearest->right - nearest->left);
    int h = std::min(r.bottom - r.top, nearest->bottom - nearest->top);
    int left = std::clamp(r.left, nearest->left, nearest->right - w);
    int top = std::clamp(r.top, nearest->top, nearest->bottom - h);
    return RECT{left, top, left + w, top + h};
}

void CWindowLayout::ApplyTo(CWnd* frame) const {
    std::vector<RECT> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        QRect g = screen->availableGeometry();
        // QRect's right() and bottom() name the last pixel inside, 1919 for a width of 1920 at 0,
        // so 1 is added for the exclusive edge.
        screens.push_back(RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1});
    }
    RECT r = PlacementRect(screens);
    frame->MoveWindow(&r, TRUE);
    if (m_showState == 3) frame->ShowWindow(SW_MAXIMIZE);
}

void CWindowLayout::CaptureFrom(CWnd* frame) {
    // Reset before the early return, so a frame closed while minimised is not maximised by the
    // next ApplyTo.
    m_showState = 0;
    if (frame->IsIconic()) return;
    m_showState = frame->IsZoomed() ? 3 : 5;
    WINDOWPLACEMENT placement{};
    if (frame->GetWindowPlacement(&placement)) m_rect = placement.rcNormalPosition;
}

void CWindowLayout::SetPanePercent(const RECT& client, const RECT& bar, int pane) {
    int width = client.right - client.left, height = client.bottom - client.top;
    if (pane == 1 || pane == 2) {
        // The factor 1.0 forces a floating-point division; a bar 300 into a width of 1200 gives
        // 25, where whole numbers would give 0.
        if (width > 0) m_percents[pane - 1] = float((bar.left - client.left) * 1.0 / width * 100);
    } else if (pane == 3) {
        if (height > 0) m_percents[2] = float((bar.top - client.top) * 1.0 / height * 100);
    }
}

BOOL CWindowLayout::PercentsValid() const {
    // The negated test also rejects NaN. Exactly 5 fails, while -20 passes because only the
    // magnitude counts.
    for (float p : m_percents)
        if (!(std::fabs(p) > 5.0f)) return FALSE;
    return TRUE;
}

std::optional<std::array<float, 3>> CWindowLayout::GetPercents() const {
    // One unusable percentage withholds all three.
    if (!PercentsValid()) return std::nullopt;
    return std::array<float, 3>{m_percents[0], m_percents[1], m_percents[2]};
}
