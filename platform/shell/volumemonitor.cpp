/*
 * Turns changes of the mount table into arrival and removal events. The constructor takes a first
 * snapshot of the user's volumes and, for the real table, has a notifier call Check from the event
 * loop. Check swaps in a fresh snapshot and reports the differences.
 */
#include "platform/shell/volumemonitor.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace kovanta {
namespace {

// The mount point alone identifies a volume, so a new label or drive type at the same point raises
// no event.
bool Contains(const std::vector<Volume>& volumes, const Volume& volume) {
    return std::any_of(volumes.begin(), volumes.end(), [&](const Volume& known) {
        return known.mountPoint == volume.mountPoint;
    });
}

}  // namespace

VolumeMonitor::VolumeMonitor(Listener listener)
    : listener_(std::move(listener)), known_(CurrentUserVolumes()) {
    const VolumeSources sources = CurrentVolumeSources();
    if (sources.mountinfo != VolumeSources().mountinfo) return;
    // The kernel marks the mount table with an exceptional condition when it changes.
    fd_ = ::open(sources.mountinfo.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Exception);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Check(); });
}

VolumeMonitor::~VolumeMonitor() {
    // The notifier must go before the descriptor it watches is closed.
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

void VolumeMonitor::Check() {
    std::vector<Volume> now = CurrentUserVolumes();
    // known_ is replaced before the listener is called, so a listener that calls Check again does
    // not get the same differences twice.
    const std::vector<Volume> before = std::exchange(known_, now);
    for (const Volume& volume : before) {
        if (!Contains(now, volume)) listener_(DBT_DEVICEREMOVECOMPLETE, volume);
    }
    for (const Volume& volume : now) {
        if (!Contains(before, volume)) listener_(DBT_DEVICEARRIVAL, volume);
    }
}

DEV_BROADCAST_VOLUME VolumeRecord(const Volume& volume) {
    DEV_BROADCAST_VOLUME record{};
    record.hdr.dbch_size = sizeof record;
    record.hdr.dbch_devicetype = DBT_DEVTYP_VOLUME;
    // At most 4095 bytes are copied, so the zeroed record keeps its terminator.
    const std::size_t length = std::min(volume.mountPoint.size(), sizeof record.dbcv_path - 1);
    std::memcpy(record.dbcv_path, volume.mountPoint.data(), length);
    return record;
}

}  // namespace kovanta
