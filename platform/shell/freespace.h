// Free space of the volume that holds a folder, measured off the user-interface thread, so that
// a dead network mount never stops the window: the answer is the last measurement, and asking
// starts a new one in the background when that is older than two seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kovanta {

// The bytes the user can still write on the volume that holds `path` (blocks reserved for the
// system left out), as last measured; false while none is known.
bool GetDiskFreeBytes(const std::string& path, std::uint64_t& freeBytes);
// Called on the user-interface thread when a measurement has brought a new value (the status bar
// asks again). Returns the previous listener.
std::function<void()> SetDiskFreeListener(std::function<void()> listener);
// Forgets every measurement (a test's fresh start).
void ResetDiskFreeBytes();

}  // namespace kovanta
