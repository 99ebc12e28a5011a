/*
 * Builds the recent-files entries of a menu. UpdateRecentFileMenu rewrites the placeholder item at
 * `position` and inserts the further files below it; each text comes from RecentFileMenuText,
 * which numbers the entry and has AbbreviatePath shorten the path. The first command id must stay
 * in the menu between calls, since it marks the place to fill.
 */
#include "platform/ui/recentfilemenu.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/ui/commandids.h"
#include "platform/ui/menu.h"

namespace kovanta::ui {

std::string AbbreviatePath(const std::string& path, size_t maxChars) {
    if (Utf8CharCount(path) <= maxChars) return path;
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string prefix = path.empty() || path[0] != '/' ? "..." : "/...";
    std::string tail = "/" + name;
    // Not even "/..." and the name fit, so the name alone is cut, without dots.
    if (Utf8CharCount(prefix + tail) > maxChars) return std::string(Utf8CutChars(name, maxChars));
    // Folders are taken from the end while the whole still fits.
    size_t end = slash;
    // With 18 characters, "/home/ann/docs/plan.txt" gives "/.../docs/plan.txt": adding "/docs"
    // makes exactly 18, adding "/ann" would make 22.
    while (end != std::string::npos && end > 0) {
        const size_t start = path.rfind('/', end - 1);
        if (start == std::string::npos) break;
        const std::string longer = path.substr(start, end - start) + tail;
        if (Utf8CharCount(prefix + longer) > maxChars) break;
        tail = longer;
        end = start;
    }
    return prefix + tail;
}

std::string RecentFileMenuText(int index, const std::string& path) {
    // A control character in the path shows escaped, before the path is cut to fit.
    std::string shown;
    for (char c : AbbreviatePath(DisplayName(path), kRecentFileDisplayChars)) {
        shown += c;
        // Doubled after the cut, so an ampersand, which a menu would take as a mnemonic mark,
        // counts once against the limit.
        if (c == '&') shown += '&';
    }
    const int number = index + 1;
    std::string label;
    if (number < 10)
        label = "&" + std::to_string(number);
    else if (number == 10)
        label = "1&0";
    else
        label = std::to_string(number);
    return label + " " + shown;
}

UINT UpdateRecentFileMenu(HMENU menu, UINT position, const std::vector<std::string>& files,
                          const CString& emptyText) {
    // Removes what an earlier call inserted; otherwise a second update would leave duplicates.
    for (UINT id = ID_FILE_MRU_FILE1 + 1; id <= ID_FILE_MRU_LAST; ++id)
        ::DeleteMenu(menu, id, MF_BYCOMMAND);
    if (files.empty()) {
        ::ModifyMenu(menu, position, MF_BYPOSITION | MF_STRING | MF_GRAYED, ID_FILE_MRU_FILE1,
                     emptyText);
        return position;
    }
    const size_t count = std::min<size_t>(files.size(), ID_FILE_MRU_LAST - ID_FILE_MRU_FILE1 + 1);
    for (size_t i = 0; i < count; ++i) {
        const std::string text = RecentFileMenuText(int(i), files[i]);
        const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
        if (i == 0)
            ::ModifyMenu(menu, position, MF_BYPOSITION | MF_STRING, id, text.c_str());
        else
            ::InsertMenu(menu, position + UINT(i), MF_BYPOSITION | MF_STRING, id, text.c_str());
    }
    return position + UINT(count) - 1;
}

}  // namespace kovanta::ui
