// Kovanta's language bundle and the texts its sources compose from the resources in force.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace kovanta::viewer {

// Loads the program's language bundle and makes it the resources in force; it stays loaded
// until the process ends.
void LoadLanguageBundle();
// Why the language bundle was there but not used, as the message the user gets once; empty
// when there is nothing to tell.
std::string LanguageBundleRefusalText();

// One entry of an accelerator table of the resources in force.
struct AcceleratorEntry {
    BYTE flags;
    WORD key;
    WORD command;
};
// The accelerator table `id`; empty when there is none.
std::vector<AcceleratorEntry> LoadAccelerators(UINT id);

std::string SkinFailureText();
// The tooltips of the album tool bar's buttons, by button index (0 New to 6 Redo).
std::string AlbumButtonTooltip(int index);
// "Invalid Album File!" and the argument in quotes.
std::string InvalidAlbumText(const std::string& argument);
// "The <name> is not Found!"
std::string ProgramNotFoundText(const std::string& name);
// "Failed to open file " and the arguments.
std::string FailedToOpenText(const std::vector<std::string>& args);

// The application's title.
std::string ApplicationTitle();
// The registry key name of the application's profile, with every "/" turned into "\".
std::string RegistryKeyName();
// The template that names the log folder's value ("key path/value name").
std::string LogPathTemplate();
// The tooltips of the refresh and the edit-image buttons.
std::string RefreshButtonTooltip();
std::string EditImageButtonTooltip();
// Where the copy of an album that an unexpected error saved went.
std::string AlbumSavedAsText(const std::string& path);
// The user's settings file `path` is over the size limit of `megabytes` and is not used.
std::string SettingsTooLargeText(const std::string& path, std::size_t megabytes);
// The settings file `path` (or its folder) is not used for the reason `why`.
std::string SettingsUntrustedText(const std::string& path, const std::string& why);

}  // namespace kovanta::viewer
