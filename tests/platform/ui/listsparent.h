// The parent window of the list, header and tab tests: it records its controls' notifications
// as "id:NAME" (WM_COMMAND and WM_NOTIFY alike), answers WM_MEASUREITEM with heights of the
// test's choosing and records the items it is asked to draw.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/strformat.h"
#include "platform/ui/ctrldefs.h"
#include "platform/ui/wnd.h"

namespace kovanta::test {

class ListsParent : public CWnd {
public:
    ListsParent() { CreateEx(0, nullptr, "parent", WS_VISIBLE, RECT{0, 0, 400, 300}, nullptr, 0); }
    ~ListsParent() override { DestroyWindow(); }

    std::vector<std::string> notes;
    // Answers WM_MEASUREITEM with the height it gives for the item id and its value, when set.
    std::function<UINT(UINT item, ULONG_PTR data)> heightOf;
    std::vector<MEASUREITEMSTRUCT> measured;
    // Records WM_DRAWITEM (and answers it) when set.
    bool drawItems = false;
    std::vector<DRAWITEMSTRUCT> drawn;
    // The answer to a WM_NOTIFY code (TCN_SELCHANGING, HDN_BEGINTRACK, ...), 0 when absent.
    std::map<UINT, LRESULT> notifyAnswers;
    // Called with each WM_NOTIFY before it is answered, when set.
    std::function<void(const NMHDR*)> onNotify;
    // Names of the notification codes to record; others are recorded as numbers.
    std::map<UINT, std::string> names;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND && lParam) {
            notes.push_back(Note(LOWORD(wParam), HIWORD(wParam)));
            return 0;
        }
        if (message == WM_NOTIFY && lParam) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            notes.push_back(Note(UINT(header->idFrom), header->code));
            if (onNotify) onNotify(header);
            const auto answer = notifyAnswers.find(header->code);
            return answer == notifyAnswers.end() ? 0 : answer->second;
        }
        if (message == WM_MEASUREITEM && heightOf) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            mis->itemHeight = heightOf(mis->itemID, mis->itemData);
            measured.push_back(*mis);
            return TRUE;
        }
        if (message == WM_DRAWITEM && drawItems) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::string Note(UINT id, UINT code) const {
        const auto name = names.find(code);
        return StrFormat("%u:", id) + (name == names.end() ? StrFormat("%d", int(code)) : name->second);
    }
};

}  // namespace kovanta::test
