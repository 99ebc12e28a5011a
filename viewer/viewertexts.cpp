#include "viewer/viewertexts.h"

#include <iterator>

#include "data/ids/kovanta.h"
#include "platform/res/resourceloader.h"
#include "uikit/base/programsettings.h"
#include "uikit/base/resourcemanager.h"

namespace kovanta::viewer {
namespace {

// The language bundle of the process.
ResourceManager g_resourceManager;

}  // namespace

void LoadLanguageBundle() {
    g_resourceManager.Init();
}

std::vector<AcceleratorEntry> LoadAccelerators(UINT id) {
    std::vector<AcceleratorEntry> entries;
    if (std::optional<AcceleratorTable> table = LoadAcceleratorTable(id)) {
        for (const Accelerator& a : *table) entries.push_back({a.flags, a.key, a.command});
    }
    return entries;
}

std::string AlbumButtonTooltip(int index) {
    static constexpr UINT kTips[] = {IDS_TIP_NEW_ALBUM, IDS_TIP_OPEN_ALBUM,  IDS_TIP_SAVE_ALBUM,
                                     IDS_TIP_ADD_PAGE,  IDS_TIP_PRINT_ALBUM, IDS_TIP_UNDO,
                                     IDS_TIP_REDO};
    if (index < 0 || index >= int(std::size(kTips))) return std::string();
    return LoadStr(kTips[index]).GetString();
}

std::string SkinFailureText() {
    return LoadStr(IDS_SKIN_INIT_FAILED).GetString();
}

std::string InvalidAlbumText(const std::string& argument) {
    return std::string(LoadStr(IDS_INVALID_ALBUM_FILE).GetString()) + " \"" + argument + "\"";
}

std::string ProgramNotFoundText(const std::string& name) {
    // The text comes from the language bundle: its "%s" is replaced, never formatted.
    std::string text = LoadStr(IDS_PROGRAM_NOT_FOUND).GetString();
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

std::string FailedToOpenText(const std::vector<std::string>& args) {
    std::string text = LoadStr(IDS_FAILED_TO_OPEN_FILE).GetString();
    for (size_t i = 0; i < args.size(); ++i) text += (i ? " " : "") + args[i];
    return text;
}

}  // namespace kovanta::viewer
