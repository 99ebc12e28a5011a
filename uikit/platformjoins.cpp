/*
 * Hooks an image-list maker and a volume monitor into the platform layer for as long as the object
 * lives. Construction saves the maker it displaces, and destruction puts that one back.
 */
#include "uikit/platformjoins.h"

#include "platform/shell/volumemonitor.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/winapi.h"

namespace kovanta {
namespace {

HIMAGELIST MakeSystemImageList(bool small) {
    return ui::NumberedSystemImageList(small, SystemIconCount(), SystemIconName);
}

// WM_DEVICECHANGE to each top-level window of the process, as the system sends it to all.
void TellTopLevelWindows(WPARAM event, const Volume& volume) {
    // The record lives on this stack frame, which is enough because SendMessage returns only after
    // the window has handled it.
    DEV_BROADCAST_VOLUME record = VolumeRecord(volume);
    // A window's handler may destroy another one still to come in the list, hence the IsWindow
    // test before each send.
    for (HWND window : ui::TopLevelWindows())
        if (::IsWindow(window))
            ::SendMessage(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

PlatformJoins::PlatformJoins()
    : previousMaker_(SetSystemImageListMaker(&MakeSystemImageList)),
      volumes_(std::make_unique<VolumeMonitor>(&TellTopLevelWindows)) {}

PlatformJoins::~PlatformJoins() {
    volumes_.reset();
    SetSystemImageListMaker(previousMaker_);
}

void PlatformJoins::CheckVolumes() {
    volumes_->Check();
}

}  // namespace kovanta
