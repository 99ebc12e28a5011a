// The main window's placement and the three pane proportions, kept in the settings table
// (rows 20 to 27).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/core/wintypes.h"

class CWnd;

class CWindowLayout {
public:
    // The frame's rectangle in screen coordinates; empty until one was captured or loaded.
    RECT m_rect{};
    // 3 maximised, 5 normal, 0 otherwise.
    DWORD m_showState = 0;
    // Bar positions in percent of the client width (panes 1, 2) or height (pane 3).
    float m_percents[3] = {50.0f, 50.0f, 50.0f};
    SIZE m_defaultSize{600, 450};

    // Reads the rows; a missing value counts as 0. Always succeeds.
    BOOL Load();
    // Writes the rows; FALSE, writing nothing, while the rectangle is empty. The percentages are
    // written as whole numbers, rounded to the nearest (StoredPercent).
    BOOL Save() const;
    // The whole number a percentage is stored as: the nearest one, so that a percentage measured
    // on bars placed from a stored one (a hair above or below it) stores the same number again.
    static int StoredPercent(float percent);
    // The normal rectangle ApplyTo uses: the stored one, or the default size at a tenth of it
    // from the origin; one lying off every screen in `screens` moves onto the nearest. A
    // maximised window whose stored rectangle covers a whole screen (its maximised one) has no
    // normal rectangle of its own and takes the default one.
    RECT PlacementRect(const std::vector<RECT>& screens) const;
    // Moves the frame to its normal rectangle, then maximises it when it was closed maximised,
    // so that a restore gives that rectangle back.
    void ApplyTo(CWnd* frame) const;
    // The show state and the frame's normal rectangle (a maximised frame's too, the one it is
    // restored to); a minimised frame leaves the rectangle as it was.
    void CaptureFrom(CWnd* frame);
    // Stores pane `pane`'s percentage from the bar's left (1, 2) or top (3) edge; an empty client
    // area leaves the percentage as it was.
    void SetPanePercent(const RECT& client, const RECT& bar, int pane);
    BOOL PercentsValid() const;
    std::optional<std::array<float, 3>> GetPercents() const;
};
