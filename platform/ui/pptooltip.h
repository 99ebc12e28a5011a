// CPPToolTip: a tooltip window with markup texts (platform/ui/tipmarkup.h). Tools are windows,
// or rectangles of a window's client area, each with its own text. The owner relays its mouse
// messages (RelayEvent); when the pointer rests on a tool for the initial delay, the tooltip
// tells its parent (WM_NOTIFY with PPTTN_SHOW) and shows the tool's text below and to the right
// of the pointer. A click, a key, leaving the tool, the auto-pop delay or the application losing
// the activation hides it. Nothing shows while the owner's window is not the active one, and
// only one tip of the thread shows at a time.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/wnd.h"

// The notification a tooltip sends to its parent just before it shows a tip.
constexpr UINT PPTTN_SHOW = 1124;
// SetDelayTime kinds.
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

class CPPToolTip : public CWnd {
public:
    CPPToolTip() = default;
    ~CPPToolTip() override;

    // A pop-up window owned by the parent's top-level window. `balloon` is accepted for the
    // callers' sake; every tip is a plain framed box.
    using CWnd::Create;
    BOOL Create(CWnd* parent, BOOL balloon = TRUE);

    // A tool is a window (the whole client area when `rect` is null) and an id.
    void AddTool(CWnd* wnd, LPCSTR text, HICON icon = nullptr, const RECT* rect = nullptr,
                 UINT id = 0);
    void RemoveTool(CWnd* wnd, UINT id = 0);
    void RemoveAllTools();
    void UpdateTipText(LPCSTR text, CWnd* wnd, UINT id = 0);
    int GetToolCount() const { return int(tools_.size()); }

    void RelayEvent(MSG* msg);
    void HideTooltip();
    BOOL IsTipVisible() const { return IsWindowVisible(); }
    std::string GetShownText() const { return shownText_; }

    void SetDelayTime(DWORD kind, UINT milliseconds);
    // Style, direction and behaviour words, for one tool or all (-1); they are kept and
    // answered back.
    void SetStyles(DWORD styles, int tool = -1);
    void SetDirection(UINT direction, int tool = -1);
    void SetBehaviour(UINT behaviour, int tool = -1);
    DWORD GetStyles() const { return styles_; }
    UINT GetDirection() const { return direction_; }
    UINT GetBehaviour() const { return behaviour_; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tool {
        HWND hwnd = nullptr;
        UINT id = 0;
        RECT rect{};
        bool whole = true;
        std::string text;
    };

    int ToolAt(HWND hwnd, POINT client) const;
    // The pointer left the tool (or the tool went): the tip hides, and the next tool the
    // pointer rests on shows its tip again, this one included.
    void LeaveTool();
    bool PointerOnTool() const;
    void Show();
    void Paint();
    bool OwnerActive() const;

    std::vector<Tool> tools_;
    int current_ = -1;         // the tool under the pointer
    bool suppressed_ = false;  // clicked: no tip until the pointer leaves the tool
    UINT initial_ = 500;
    UINT autopop_ = 5000;
    DWORD styles_ = 0;
    UINT direction_ = 0;
    UINT behaviour_ = 0;
    POINT lastPoint_{};
    std::string shownText_;
};
