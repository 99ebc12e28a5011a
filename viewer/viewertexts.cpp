/*
 * Builds the viewer's user-visible strings from string resources and hands out accelerator tables
 * as plain entries. One file-local ResourceManager holds the language bundle: LoadLanguageBundle
 * initialises it, and the refusal text is asked of that same object, so the load belongs first.
 * The other functions look their resource up anew on each call and cache nothing. Paths, names and
 * arguments pass through DisplayName before they enter a message.
 */
#include "viewer/viewertexts.h"

#include <algorithm>
#include <iterator>

#include "data/ids/kovanta.h"
#include "platform/core/utf8.h"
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

std::string LanguageBundleRefusalText() {
    return g_resourceManager.BundleRefusalText();
}

std::vector<AcceleratorEntry> LoadAccelerators(UINT id) {
    std::vector<AcceleratorEntry> entries;
    if (std::optional<AcceleratorTable> table = LoadAcceleratorTable(id)) {
        for (const Accelerator& a : *table) entries.push_back({a.flags, a.key, a.command});
    }
    return entries;
}

std::string AlbumButtonTooltip(int index) {
    // The position in this table is the button index, so inserting an id shifts the tips of the
    // buttons behind it.
    static constexpr UINT kTips[] = {IDS_TIP_NEW_ALBUM, IDS_TIP_OPEN_ALBUM,  IDS_TIP_SAVE_ALBUM,
                                     IDS_TIP_ADD_PAGE,  IDS_TIP_PRINT_ALBUM, IDS_TIP_UNDO,
                                     IDS_TIP_REDO};
    // The bound follows the table's size; -1 or 7 gives an empty tip instead of a read outside the
    // array.
    if (index < 0 || index >= int(std::size(kTips))) return std::string();
    return LoadStr(kTips[index]).GetString();
}

std::string SkinFailureText() {
    return LoadStr(IDS_SKIN_INIT_FAILED).GetString();
}

std::string InvalidAlbumText(const std::string& argument) {
    return std::string(LoadStr(IDS_INVALID_ALBUM_FILE).GetString()) + " \"" +
           DisplayName(argument) + "\"";
}

std::string ProgramNotFoundText(const std::string& name) {
    // The text comes from the language bundle: its "%s" is replaced, never formatted.
    std::string text = LoadStr(IDS_PROGRAM_NOT_FOUND).GetString();
    // Only the first "%s" is replaced; a text without one is returned as it stands, without the
    // name.
    size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, DisplayName(name));
    return text;
}

std::string FailedToOpenText(const std::vector<std::string>& args) {
    std::string text = LoadStr(IDS_FAILED_TO_OPEN_FILE).GetString();
    // No blank goes before the first argument, so the gap after the message has to come from the
    // resource text.
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ' ';
        text += DisplayName(args[i]);
    }
    return text;
}

std::string ApplicationTitle() {
    return LoadStr(AFX_IDS_APP_TITLE).GetString();
}

std::string RegistryKeyName() {
    std::string key = LoadStr(IDS_REGISTRY_KEY_NAME).GetString();
    // A registry template splits off its value name at the last "/", so key parts are joined with
    // "\" instead: "A/B" becomes "A\B".
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::string LogPathTemplate() {
    return LoadStr(IDS_LOG_PATH_TEMPLATE).GetString();
}

std::string RefreshButtonTooltip() {
    return LoadStr(IDS_TIP_REFRESH).GetString();
}

std::string EditImageButtonTooltip() {
    // The command's text is "prompt\ntooltip".
    std::string text = LoadStr(ID_EDIT_IMAGE).GetString();
    // "Edit the image\nEdit" gives "Edit"; a text without a line break gives no tooltip rather
    // than the prompt.
    size_t at = text.find('\n');
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

std::string AlbumSavedAsText(const std::string& path) {
    return LoadStrFilled(IDS_ALBUM_SAVED_AS, DisplayName(path));
}

std::string SettingsTooLargeText(const std::string& path, std::size_t megabytes) {
    return LoadStrFilled(IDS_SETTINGS_TOO_LARGE, DisplayName(path), std::to_string(megabytes));
}

std::string SettingsUntrustedText(const std::string& path, const std::string& why) {
    return LoadStrFilled(IDS_SETTINGS_UNTRUSTED, DisplayName(path), DisplayName(why));
}

}  // namespace kovanta::viewer
