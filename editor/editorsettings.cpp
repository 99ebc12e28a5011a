/*
 * Moves the editor's window placement between the global settings object and the application's
 * profile.
 */
#include "editor/editorsettings.h"

#include "platform/ui/winapp.h"

CEditorProgramSettings g_editorSettings;

namespace {

constexpr char kSection[] = "Window";

int ReadInt(const CWinApp& app, const char* entry) {
    return int(app.GetProfileInt(kSection, entry, -1));
}

}  // namespace

void CEditorProgramSettings::Load(const CWinApp& app) {
    x = ReadInt(app, "PosX");
    y = ReadInt(app, "PosY");
    width = ReadInt(app, "Width");
    height = ReadInt(app, "Height");
    state = ReadInt(app, "State");
    // The width alone decides: if it reads as -1, a stored height of 600 is dropped too and the
    // size becomes 780 x 580, while a missing x, y or state stays -1.
    if (width == -1) {
        width = kDefaultWidth;
        height = kDefaultHeight;
    }
}

void CEditorProgramSettings::Save(const CWinApp& app) const {
    app.WriteProfileInt(kSection, "PosX", x);
    app.WriteProfileInt(kSection, "PosY", y);
    app.WriteProfileInt(kSection, "Width", width);
    app.WriteProfileInt(kSection, "Height", height);
    app.WriteProfileInt(kSection, "State", state);
}
