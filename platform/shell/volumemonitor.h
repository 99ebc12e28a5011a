// Volumes arriving and leaving. The monitor compares the user's volumes (platform/shell/volumes.h)
// with the last ones it saw whenever the kernel reports a change of the mount table, and tells
// a listener, which a higher layer turns into WM_DEVICECHANGE for its windows (VolumeRecord).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/shell/shelltypes.h"
#include "platform/shell/volumes.h"

class QSocketNotifier;

namespace kovanta {

class VolumeMonitor {
public:
    // DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE, and the volume.
    using Listener = std::function<void(WPARAM event, const Volume& volume)>;

    // Remembers the volumes of now and watches the mount table from the calling thread's event
    // loop (the real table only: a test's table is checked by calling Check).
    explicit VolumeMonitor(Listener listener);
    ~VolumeMonitor();
    VolumeMonitor(const VolumeMonitor&) = delete;
    VolumeMonitor& operator=(const VolumeMonitor&) = delete;

    // Reads the volumes again and reports the differences: removals first, then arrivals, each
    // in table order.
    void Check();

private:
    Listener listener_;
    std::vector<Volume> known_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// The record WM_DEVICECHANGE carries for a volume.
DEV_BROADCAST_VOLUME VolumeRecord(const Volume& volume);

}  // namespace kovanta
