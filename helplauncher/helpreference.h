// Which help file and page a request may show. Callers name the help file "Kovanta.chm" in a
// help folder and a page after "::/"; the file shown is the compiled help file that stands for
// that name in the same folder. The help folders are those the programs look in: the program
// folder, its "Locale" folder and the language folders below that. Any other file or folder is
// refused, so a request can never make the launcher read a file of its choosing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovanta::help {

// The help file name the callers pass.
constexpr char kHelpFileName[] = "Kovanta.chm";

struct HelpTopic {
    std::string helpFile;  // the compiled help file
    std::string page;      // the page inside it, "#fragment" included; empty: the first page

    bool operator==(const HelpTopic&) const = default;
};

// The topic a request's file reference names, for the program folder `programFolder`: an empty
// reference is the help file of the program folder without a page. nullopt when the file is
// not the help file, its folder is no help folder, the compiled file is not there, or the page
// leads out of the help file ("..", an absolute or a scheme-qualified name).
std::optional<HelpTopic> ResolveHelpReference(std::string_view reference,
                                              const std::string& programFolder);

}  // namespace kovanta::help
