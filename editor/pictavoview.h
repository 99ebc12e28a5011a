// The editor's image view with its editing tools: crop and mosaic select a rectangle, red-eye
// an ellipse, each applied when the tool is finished and the user confirms; makeup paints
// elliptic dabs of a picked colour straight into the image; the text tool places a text box
// with the text box dialog where the user clicks. The view draws the document's text boxes
// over the picture at its zoom; with no tool on, a click selects a box, a drag of the selected
// box moves it, a double click edits it and Delete removes it, each one history step. Selections are made and changed
// with the trackers (tooltracker.h), driven by this view's mouse messages: drags scroll the
// view when the mouse rests at a window edge, and Esc or the right button cancels them. The
// document's tool mode says which tool is on; every applied tool is one history step.
#pragma once

#include "editor/imageview.h"
#include "editor/tooltracker.h"

class CPictavoView : public CBaseImageView {
    DECLARE_DYNCREATE(CPictavoView)

public:
    // The drag's timer, which drives the auto-scroll.
    static constexpr UINT_PTR kDragTimer = 2;
    static constexpr UINT kDragTimerPeriod = 15;
    // A new selection must be wider or higher than this.
    static constexpr int kMinSelection = 5;
    // The brush's inflations of fingers 1 to 4: dabs 10, 14, 20 and 30 pixels wide.
    static constexpr int kFingerInflation[4] = {5, 7, 10, 15};

    CPictavoView();
    ~CPictavoView() override;

    // Ends the tool asking nothing and applying nothing; makeup dabs are kept as a step.
    // Called before a save and when the makeup palette is closed.
    void CancelTool();
    void DropTool();
    // Asks about the selection (when there is one) and applies it; FALSE when the user
    // cancelled, the tool staying on.
    BOOL FinishTool();
    // Removes the selected text box (the container hands the Delete key to the view).
    void DeleteSelectedText();

    // State, for the frame's buttons and for tests.
    BOOL IsWaitingForSelection() const { return m_bWaiting; }
    BOOL IsSelectionShown() const { return m_bSelectionShown; }
    BOOL IsColorPickMode() const { return m_bColorPick; }
    BOOL IsBrushReady() const { return m_bBrushReady; }
    BOOL IsDragging() const { return m_pTracker->Dragging(); }
    int Finger() const { return m_nFinger; }
    COLORREF BrushColor() const { return m_crBrush; }
    const kovanta::editor::ToolTracker& Tracker() const { return *m_pTracker; }
    // The selection's frame in client coordinates (empty without one).
    RECT SelectionFrame() const;
    // The selected text box (an index into the document's boxes), -1 for none.
    int SelectedText() const { return m_bSelectionShown ? m_nText : -1; }
    // A text box as drawn, in client coordinates.
    RECT TextFrame(int index) const;
    // The first text box whose frame, grown by `slack` pixels, holds `point` (client); -1.
    int TextAt(POINT point, int slack) const;

    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC* dc) override;

    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* wnd);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);

    void OnEditCrop();
    void OnAdjustMosaic();
    void OnAdjustRedeye();
    void OnAdjustMakeup();
    void OnEditText();
    void OnMakeupFinger1() { ChooseFinger(1); }
    void OnMakeupFinger2() { ChooseFinger(2); }
    void OnMakeupFinger3() { ChooseFinger(3); }
    void OnMakeupFinger4() { ChooseFinger(4); }
    void OnMakeupColor();
    void OnUpdateEditCrop(CCmdUI* ui) { UpdateToolButton(ui, 1); }
    void OnUpdateAdjustRedeye(CCmdUI* ui) { UpdateToolButton(ui, 2); }
    void OnUpdateAdjustMosaic(CCmdUI* ui) { UpdateToolButton(ui, 3); }
    void OnUpdateAdjustMakeup(CCmdUI* ui) { UpdateToolButton(ui, 4); }
    void OnUpdateEditText(CCmdUI* ui) { UpdateToolButton(ui, 5); }
    void OnUpdateMakeupFinger(CCmdUI* ui);
    void OnUpdateMakeupColor(CCmdUI* ui);

protected:
    bool WantsCropShade() const override;
    void DrawCropShade(kovanta::imaging::Bitmap& shown, const RECT& source) override;

private:
    int ToolMode() const;
    void SetToolMode(int tool);
    // Before `tool` starts: an image is needed, the zoom click modes go off and an active tool
    // is finished. False when it must not start: no image, the user cancelled the finish, or
    // the press finished that same tool.
    bool MayStartTool(int tool);
    // Crop 1, red-eye 2, mosaic 3: start the tool, or finish it when it is the one on.
    void SelectionToolCommand(int tool);
    void StartMakeup();
    // Leaves makeup: the dabs made become one history step and the palette closes.
    void EndMakeup(bool hidePalette);
    void EndTool(bool update);
    void UpdateToolButton(CCmdUI* ui, int tool);
    void ChooseFinger(int finger);
    void MakeupClick(POINT point);
    // Runs the text box dialog on box `index`, or on a new box at `point` (client) for -1.
    void EditTextItem(POINT point, int index);
    void SelectText(int index);
    void DropTextSelection();
    void DrawTextBoxes(CDC* dc);
    // The selected box was dragged to `corner` (client): one history step.
    void MoveSelectedText(POINT corner);
    void PaintMakeupDab(POINT point);
    // The tracker's drag has begun: the mouse is held and the auto-scroll timer runs.
    void StartDrag();
    void FinishDrag(bool accepted, POINT point);
    void CancelDrag();
    // Repaints what a band moving from `before` to `after` (client) covers.
    void InvalidateBand(const RECT& before, const RECT& after);
    bool InImage(POINT client) const;
    POINT Scroll() const;
    RECT ImageLimit() const;
    void DrawFrame(CDC* dc, const RECT& frame) const;
    void DrawBand(CDC* dc, const RECT& frame) const;
    class CEditorFrame* Frame() const;

    kovanta::editor::ToolTracker m_rectTracker{kovanta::editor::TrackerShape::kRectangle};
    kovanta::editor::ToolTracker m_ellipseTracker{kovanta::editor::TrackerShape::kEllipse};
    kovanta::editor::ToolTracker m_textTracker{kovanta::editor::TrackerShape::kText};
    kovanta::editor::ToolTracker* m_pTracker = &m_rectTracker;
    int m_nText = -1;  // the selected text box while the text tracker is current
    kovanta::editor::AutoScroller m_autoScroll;
    bool m_newSelection = false;  // the drag draws a new selection
    BOOL m_bHadSelection = FALSE;  // ... replacing the one shown before it
    BOOL m_bWaiting = FALSE;
    BOOL m_bSelectionShown = FALSE;
    BOOL m_bColorPick = FALSE;
    BOOL m_bBrushReady = FALSE;
    int m_nFinger = 0;  // 0 none, 1..4
    POINT m_picked{0, 0};
    COLORREF m_crBrush = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
