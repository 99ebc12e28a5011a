// The seam between the window system's rules and Qt: every function here touches a widget, and
// no other file of the window core does. A window's widget (qtbridge.cpp) is the only code that
// turns Qt's events into messages and copies the window's backing image to the screen; the rules
// (positions, painting, focus, scroll bars, the default procedure) reach Qt through this list.
// Internal to the window system.
#pragma once

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtGui/QRegion>

#include <string>
#include <vector>

#include "platform/ui/windowdata.h"

class QImage;

namespace kovanta::ui::detail {

// --- Widgets made and unmade ---

// Makes the window's widget: a child inside `parent`'s widget, or a top-level window (owned by
// `parent` when given) whose frame and stacking follow the styles.
void CreateWidget(WindowData* d, const WindowData* parent, DWORD style, DWORD exStyle);
// The widget forgets its window: events that still arrive go nowhere.
void ForgetWidget(WindowData* d);
// Deletes a destroyed window's widget (with its children's); `later` waits for the Qt loop.
void DeleteWidget(WindowWidget* widget, bool later);
// Moves a child's widget into another parent's.
void ReparentWidget(WindowData* d, const WindowData* parent);
// The windows of the widget's child widgets, topmost first.
std::vector<HWND> ChildWidgetWindows(const WindowData* d);

// --- Geometry ---

QSize WidgetSize(const WindowData* d);
// Position in the parent widget (for a top-level window: of its frame on the screen).
QPoint WidgetPos(const WindowData* d);
// A top-level window's client widget rectangle on the screen.
QRect WidgetGeometry(const WindowData* d);
// The rectangle a top-level window the window manager maximized has when shown normally.
QRect WidgetNormalGeometry(const WindowData* d);
void SetWidgetGeometry(WindowData* d, const QRect& geometry);
void MoveWidget(WindowData* d, const QPoint& pos);
QPoint WidgetToScreen(const WindowData* d, const QPoint& p);
QPoint ScreenToWidget(const WindowData* d, const QPoint& p);
// The work area (the available geometry) of the screen the window shows on.
QRect WorkArea(const WindowData* d);
// What of the widget shows: null for all of it.
void SetWidgetMask(WindowData* d, const QRegion* shown);
// The window under a point of the screen, or null.
HWND WindowAtScreenPoint(POINT p);

// --- Visibility, stacking, state ---

bool WidgetVisible(const WindowData* d);
// Shows the widget in the window's state: minimized or not, and maximized for the window
// manager when it maximized the window itself or knows of maximized windows (the window system
// places its own maximized windows also where no window manager runs).
void ShowWidget(WindowData* d);
// Whether the window manager hears of the window system's own maximize (on a real display).
bool ManagerKnowsMaximized();
void HideWidget(WindowData* d);
void SetWidgetVisible(WindowData* d, bool visible);
void SetWidgetEnabled(WindowData* d, bool enabled);
void SetWidgetTitle(WindowData* d, const std::string& title);
// The least size the window manager lets the user give a top-level window (WM_NORMAL_HINTS).
void SetWidgetMinimumSize(WindowData* d, const QSize& size);
void RaiseWidget(WindowData* d);
void LowerWidget(WindowData* d);
void StackWidgetUnder(WindowData* d, const WindowData* above);

// --- Painting ---

// Asks Qt to copy the window's backing image (all of it, or `region` in window coordinates) to
// the screen at its next paint event.
void CopyToScreen(WindowData* d);
void CopyToScreen(WindowData* d, const QRegion& region);
// True while the widget's paint event runs (it copies the painted image itself).
bool InPaintEvent(const WindowData* d);
// The backing image, at the widget's size and the screen's whole device-pixel ratio.
void EnsureBacking(WindowData* d);
// The image a client-area device context draws into.
QImage* ClientImage(WindowData* d);
// Moves the pixels of `area` (client coordinates) by `delta`, drawing only inside `clip`.
void ScrollBackingPixels(WindowData* d, const QRect& area, const QRect& clip, const QPoint& delta);

// --- Input ---

// Grabs or releases the pointer for a capture, where the platform can grab it.
void GrabPointer(WindowData* d, bool grab);
void FocusWidget(WindowData* d);
void ActivateWidget(WindowData* d);
void SetWidgetCursor(WindowData* d, HCURSOR cursor);
POINT PointerPos();
// Hands a caption or border drag (`hit`) to the window manager; false when there is none.
bool StartSystemSizeMove(WindowData* d, int hit);

// --- Scroll bars ---

// The bar's widget, made on first use; it reports the user's actions as WM_HSCROLL/WM_VSCROLL.
QScrollBar* BarWidget(WindowData* d, int bar);
// Places the bar widgets beside the client area and shows those the style names.
void LayoutBars(WindowData* d);
// The bar widget follows the bar's SCROLLINFO.
void SyncBar(WindowData* d, int bar);
void SetBarEnabled(WindowData* d, int bar, bool enabled);

}  // namespace kovanta::ui::detail
