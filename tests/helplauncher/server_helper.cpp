// The help launcher with a display that writes what it would show to standard output, one line
// each ("serving" once it became the server, then "show <help file name> <page> <command>"),
// and its exit code last ("exit <code>").
#include <cstdio>

#include "helplauncher/helplauncher.h"
#include "platform/core/paths.h"

namespace {

class PrintingDisplay : public kovanta::help::IHelpDisplay {
public:
    void Show(const kovanta::help::HelpTopic& topic, kovanta::help::HelpCommand command) override {
        std::printf("show %s %s %u\n", std::string(kovanta::PathName(topic.helpFile)).c_str(),
                    topic.page.empty() ? "-" : topic.page.c_str(), unsigned(command));
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int code = kovanta::help::RunHelpLauncher(argc, argv, [] {
        std::printf("serving\n");
        std::fflush(stdout);
        return std::make_unique<PrintingDisplay>();
    });
    std::printf("exit %d\n", code);
    return code;
}
