// The fixture of the tests that start Pictavo as the program starts it, with the skin of the
// build and the message boxes answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editorframe.h"
#include "editor/pictavoapp.h"
#include "platform/ui/messagebox.h"
#include "tests/support/files.h"
#include "tests/support/imagefixtures.h"
#include "tests/support/testenv.h"
#include "uikit/base/skinmngr.h"

class PictavoStart : public testing::Test {
protected:
    void SetUp() override {
        kovanta::ui::SetMessageBoxHandler([this](HWND, const std::string& text, const std::string&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
        app_.m_loadSkin = [] { return g_skinMngr.LoadFrom(KOVANTA_SKIN_DIR); };
        app_.m_installMessageBox = [] {};
    }
    void TearDown() override {
        app_.CloseAllDocuments(TRUE);
        app_.ExitInstance();
        kovanta::ui::SetMessageBoxHandler(nullptr);
    }
    CEditorFrame* Start(std::vector<std::string> args) {
        app_.SetArguments(std::move(args));
        if (!app_.InitInstance()) return nullptr;
        return dynamic_cast<CEditorFrame*>(app_.m_pMainWnd);
    }
    // Three pictures of different sizes in one folder; returns the middle one's path.
    std::string WriteFolder() {
        const std::string folder = kovanta::test::ScratchPath("pictures/x");
        const std::string base = folder.substr(0, folder.rfind('/'));
        kovanta::test::WriteFileBytes(base + "/a.jpg", kovanta::test::MakeJpeg({.width = 40, .height = 30}).bytes);
        kovanta::test::WriteFileBytes(base + "/b.jpg", kovanta::test::MakeJpeg({.width = 64, .height = 16}).bytes);
        kovanta::test::WriteFileBytes(base + "/c.bmp", kovanta::test::MakeBmp({.width = 8, .height = 8}).bytes);
        return base + "/b.jpg";
    }
    bool Enabled(CEditorFrame* frame, UINT id) {
        struct Probe : CCmdUI {
            bool enabled = false;
            void Enable(BOOL on) override { enabled = on != FALSE; }
        } probe;
        probe.m_nID = id;
        probe.DoUpdate(frame, TRUE);
        return probe.enabled;
    }

    CPictavoApp app_;
    std::vector<std::string> messages_;
};
