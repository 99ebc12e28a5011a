// Starts a helper program (declared with kovanta_test_helper) as a real child process, for tests
// that need a second process: it inherits the test's environment, reads lines the test writes to
// its standard input and writes lines the test reads from its standard output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kovanta::test {

class HelperProcess {
public:
    HelperProcess() = default;
    // Kills and reaps a child that still runs.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    // The path of helper program `name`: it lies beside the test executables.
    static std::string PathOf(const std::string& name);

    // Starts helper `name` (or an absolute path) with `args`; false when it cannot be started.
    bool Start(const std::string& name, const std::vector<std::string>& args = {});

    // Reads one line (without its newline) of the child's output; nullopt when the output ended
    // or nothing came within `timeout`.
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
    // Writes `line` and a newline to the child's input.
    bool WriteLine(const std::string& line);
    // Closes the child's input, so that it reads end of file.
    void CloseInput();

    // Waits for the child to end: its exit code, or 128 + the signal that ended it; nullopt when it
    // still runs after `timeout`. Output that arrives meanwhile is kept for ReadLine and Output.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    void Kill(int signal);

    pid_t Pid() const { return pid_; }
    bool Running() const { return pid_ > 0; }
    // Everything the child wrote that ReadLine has not returned yet.
    const std::string& Output() const { return output_; }

private:
    bool Pump(std::chrono::milliseconds timeout);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string output_;
};

}  // namespace kovanta::test
