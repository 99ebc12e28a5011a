// A resource bundle: the data-only file that holds one module's resources in one language. It
// is compiled from a resource script by the resource compiler and read here; nothing in it is
// ever run.
//
// Byte form (little-endian):
//   magic "KVRB", version u16 (1), reserved u16 (0), entry count u32,
//   entries of kind u16, id u16, offset u32, size u32, in strictly increasing (kind, id) order,
//   then the resources' bytes; every offset points past the entry table and every resource lies
//   within the file.
// Every resource is checked when the bundle is read (platform/res/restemplates.h); a bundle
// with one bad part is refused as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/res/restemplates.h"

namespace kovanta {

class ResourceBundle {
public:
    static constexpr char kMagic[4] = {'K', 'V', 'R', 'B'};
    static constexpr std::uint16_t kVersion = 1;
    static constexpr std::size_t kHeaderSize = 12;
    static constexpr std::size_t kEntrySize = 12;
    // Larger files are refused before they are read.
    static constexpr std::size_t kMaxFileSize = 64u << 20;

    struct Entry {
        std::uint16_t type = 0;
        std::uint16_t id = 0;
        std::string_view bytes;
    };

    // Reads a bundle, keeping its own copy of the bytes; nothing and the reason when malformed.
    static std::unique_ptr<ResourceBundle> FromBytes(std::string bytes, std::string* error);
    // Reads a bundle whose bytes outlive it (a program's embedded bundle).
    static std::unique_ptr<ResourceBundle> FromStaticBytes(std::string_view bytes,
                                                           std::string* error);
    // Reads a bundle file.
    static std::unique_ptr<ResourceBundle> FromFile(const std::string& path, std::string* error);

    // Entries in (kind, id) order.
    const std::vector<Entry>& Entries() const { return entries_; }
    std::optional<std::string_view> Find(ResourceType type, unsigned id) const;
    std::optional<std::string_view> FindString(unsigned id) const {
        return Find(ResourceType::String, id);
    }

private:
    ResourceBundle() = default;
    bool Parse(std::string_view bytes, std::string* error);

    std::string owned_;
    std::vector<Entry> entries_;
};

// One resource to write into a bundle.
struct BundleResource {
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::string bytes;
};

// The bundle of the given resources, sorted by kind and id. Two resources of one kind and id,
// or an id of 0, are the caller's error: the compiler refuses them before it gets here.
std::string WriteBundle(std::vector<BundleResource> resources);

}  // namespace kovanta
