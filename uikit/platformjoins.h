// What joins the two halves of the platform layer, which may not use each other: the folder
// namespace's system image lists are drawn by the window side's image lists, and volumes that
// arrive or leave reach the process's top-level windows as WM_DEVICECHANGE with a
// DEV_BROADCAST_VOLUME record (the main frame hands it on to the folder tree). Each program's
// application object holds one from its start to its end, on the user-interface thread.
#pragma once

#include <memory>

#include "platform/shell/fileinfo.h"

namespace kovanta {

class VolumeMonitor;

class PlatformJoins {
public:
    PlatformJoins();
    ~PlatformJoins();
    PlatformJoins(const PlatformJoins&) = delete;
    PlatformJoins& operator=(const PlatformJoins&) = delete;

    // Reads the mount table again now; the monitor does so by itself whenever the kernel
    // reports a change of the real table.
    void CheckVolumes();

private:
    SystemImageListMaker previousMaker_;
    std::unique_ptr<VolumeMonitor> volumes_;
};

}  // namespace kovanta
