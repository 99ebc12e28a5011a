/*
 * Judges a typed file name by its text alone, without touching the disk, and compares two names by
 * their lowercased extensions.
 */
#include "browser/thumbname.h"

namespace {

std::string LowerExtension(const std::string& name) {
    // A leading dot counts too, so ".profile" is all extension, while "a.tar.gz" gives ".gz".
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace

bool IsUsableFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

bool ExtensionChanges(const std::string& oldName, const std::string& newName) {
    return LowerExtension(oldName) != LowerExtension(newName);
}
