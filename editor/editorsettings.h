// The editor's window placement, kept in its profile section "Window" (PosX, PosY, Width,
// Height, State). Missing values read as -1; a missing width gives the 780 x 580 default, a
// missing x keeps the position the window system chooses.
#pragma once

class CWinApp;

class CEditorProgramSettings {
public:
    static constexpr int kDefaultWidth = 780;
    static constexpr int kDefaultHeight = 580;

    void Load(const CWinApp& app);
    void Save(const CWinApp& app) const;

    int x = 0;
    int y = 0;
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    int state = 0;  // 1 maximised
};

extern CEditorProgramSettings g_editorSettings;
