// The gallery of the list box, header and tab control in their states, for wndshot.
#pragma once

class CFrameWnd;

// A shown frame holding the controls; null when one of them cannot be made. The frame deletes
// itself when its window goes.
CFrameWnd* MakeListsGallery();
