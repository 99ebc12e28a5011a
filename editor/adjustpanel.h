// The adjustment panel beside the image: the tab strip over the Level, Color and Effect pages.
// It turns the pages' messages into the document's calls (a moving slider previews, a release
// or a typed number commits one history step, the combo sets the tone) and brings the pages
// back to the document's values after every change of the document, whatever its kind.
#pragma once

#include <array>
#include <memory>

#include "editor/adjustpage.h"
#include "editor/adjusttabs.h"
#include "platform/ui/view.h"

class CPictavoDoc;

class CAdjustPanel : public CView {
    DECLARE_DYNCREATE(CAdjustPanel)

public:
    static constexpr int kWidth = 230;
    static constexpr int kHeight = 210;

    CAdjustPanel();
    ~CAdjustPanel() override;

    CPictavoDoc* GetDocument() const;
    CAdjustPage* Page(int index) const { return m_pages[size_t(index)].get(); }
    CAdjustTabs& Tabs() { return m_tabs; }
    int CurrentTab() const { return m_tabs.GetSelected(); }

    // Enables or disables the pages and shows neutral values on them.
    void EnablePanels(BOOL enable);
    void SelectTab(int index);

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    // A click here leaves the image view the frame's active view, which takes the commands.
    int OnMouseActivate(CWnd*, UINT, UINT) { return MA_ACTIVATE; }
    void OnSize(UINT type, int cx, int cy);
    LRESULT OnPreviewValue(WPARAM type, LPARAM value);
    LRESULT OnCommitValue(WPARAM type, LPARAM value);
    LRESULT OnToneMode(WPARAM tone, LPARAM);
    LRESULT OnTabClicked(WPARAM tab, LPARAM);
    void OnAdjustLevel() { SelectTab(0); }
    void OnAdjustColor() { SelectTab(1); }
    void OnAdjustEffect() { SelectTab(2); }
    // The three tab commands need an image.
    void OnUpdateAdjustTab(CCmdUI* ui);

private:
    bool Loaded() const;
    // The pages show the document's values and tone.
    void Resync();
    void ShowPage(int index);
    void Changed();

    CAdjustTabs m_tabs;
    std::array<std::unique_ptr<CAdjustPage>, 3> m_pages;
    bool m_created = false;

protected:
    DECLARE_MESSAGE_MAP()
};
