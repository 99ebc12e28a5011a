#include "platform/shell/shellverbs.h"

namespace kovanta {

std::vector<std::string> ItemVerbs(const ShellItems& items) {
    std::string path;
    if (!IsShellPlace(items) || !PathOfItems(items, path)) return {};
    const SFGAOF asked = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_CANCOPY | SFGAO_CANMOVE |
                         SFGAO_CANDELETE | SFGAO_CANRENAME | SFGAO_HASPROPSHEET | SFGAO_READONLY;
    const SFGAOF a = ItemAttributes(items, asked);
    if (!(a & SFGAO_FILESYSTEM)) return {};
    std::vector<std::string> verbs;
    if (a & SFGAO_CANMOVE) verbs.emplace_back(kVerbCut);
    if ((a & SFGAO_CANCOPY) && path != "/") verbs.emplace_back(kVerbCopy);
    // A volume on a network or a removable drive is not touched for this question: whether it
    // takes the files shows when they are pasted.
    if ((a & SFGAO_FOLDER) && !(a & SFGAO_READONLY)) verbs.emplace_back(kVerbPaste);
    if (a & SFGAO_CANDELETE) verbs.emplace_back(kVerbDelete);
    if (a & SFGAO_CANRENAME) verbs.emplace_back(kVerbRename);
    if (a & SFGAO_HASPROPSHEET) verbs.emplace_back(kVerbProperties);
    return verbs;
}

std::vector<std::string> ItemVerbs(LPCITEMIDLIST list) {
    ShellItems items;
    if (!list || !ReadItemIdList(list, items)) return {};
    return ItemVerbs(items);
}

}  // namespace kovanta
