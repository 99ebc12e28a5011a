// The header in one of its states, for wndshot: the platform's header and the thumbnail list's
// skinned header, one above the other.
#pragma once

#include <string>

class CFrameWnd;

// States: "normal", "pressed" (the plain header's "Size" held down), "drag" (the plain header's
// "Name" dragged past "Type", with its ghost and drop mark), "skin-drag" (the same on the
// skinned header, whose "Size" carries the sort mark in every state). Answers a shown frame, or
// null for an unknown state or a control that cannot be made; the frame deletes itself when its
// window goes.
CFrameWnd* MakeHeaderGallery(const std::string& state);
