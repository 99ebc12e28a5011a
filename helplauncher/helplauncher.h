// The whole help launcher: reads the request of its arguments, elects the first launcher of
// the user, and either hands the request to it and ends, or becomes the help server.
#pragma once

#include <functional>
#include <memory>

#include "helplauncher/helpserver.h"

namespace kovanta::help {

// The name of the election and its socket in the runtime folder.
constexpr char kLauncherInstanceName[] = "manulet";

// Makes the help display once the server's application exists.
using DisplayFactory = std::function<std::unique_ptr<IHelpDisplay>()>;

// Runs the launcher of argv and answers its exit code: 0 after handing a request over, for a
// request that is refused, and when the server ends because no caller runs any more; 1 after a
// fatal error, which is shown in a message box.
int RunHelpLauncher(int argc, char** argv, const DisplayFactory& makeDisplay);

}  // namespace kovanta::help
