/*
 * Loads resource bundles from memory or disk and writes them. Each way of loading ends in Parse,
 * which goes through the entry table once, checks every resource and fills entries_ with views
 * into the bundle's bytes, so a caller gets a whole bundle or null. Parse insists on strictly
 * rising kind and id; Find depends on that for its binary search, and WriteBundle sorts to produce
 * it.
 */
#include "platform/res/resourcebundle.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/bytes.h"
#include "platform/core/files.h"
#include "platform/core/strformat.h"
#include "platform/core/trustedpath.h"

namespace kovanta {

namespace {

// Callers may pass null when they don't want the reason; the text is then dropped.
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// The bytes move into owned_ before parsing because the entries point into them. Parsing first and
// moving afterwards could leave the views dangling, as a short string's characters move with the
// object.
std::unique_ptr<ResourceBundle> ResourceBundle::FromBytes(std::string bytes, std::string* error) {
    std::unique_ptr<ResourceBundle> bundle(new ResourceBundle);
    bundle->owned_ = std::move(bytes);
    if (!bundle->Parse(bundle->owned_, error)) return nullptr;
    return bundle;
}

std::unique_ptr<ResourceBundle> ResourceBundle::FromStaticBytes(std::string_view bytes,
                                                                std::string* error) {
    // owned_ stays empty here: the entries point straight into the caller's bytes.
    std::unique_ptr<ResourceBundle> bundle(new ResourceBundle);
    if (!bundle->Parse(bytes, error)) return nullptr;
    return bundle;
}

std::unique_ptr<ResourceBundle> ResourceBundle::FromFile(const std::string& path,
                                                         std::string* error) {
    // A bundle's texts and dialogs become the program's: one that someone else could have put
    // there or changed is not read.
    if (const std::string why = UntrustedReason(path, Trusted::InstalledFile); !why.empty()) {
        SetError(error, StrFormat("%s is not used: %s", path.c_str(), why.c_str()));
        return nullptr;
    }
    std::string bytes;
    FileIdentity opened;
    // errno tells an oversized file, EFBIG, from other failures; the limit is 64 MiB.
    if (!ReadWholeFile(path, bytes, kMaxFileSize, &opened)) {
        SetError(error, errno == EFBIG
                            ? StrFormat("%s: resource bundle is too large", path.c_str())
                            : StrFormat("cannot open %s: %s", path.c_str(), std::strerror(errno)));
        return nullptr;
    }
    // What was read is checked too: a file swapped in after the check above is not used.
    if (const std::string why = UntrustedReason(opened, Trusted::InstalledFile); !why.empty()) {
        SetError(error, StrFormat("%s is not used: %s", path.c_str(), why.c_str()));
        return nullptr;
    }
    // Collected separately so that the path can be put before Parse's message, which knows nothing
    // of files.
    std::string reason;
    auto bundle = FromBytes(std::move(bytes), &reason);
    if (!bundle) SetError(error, StrFormat("%s: %s", path.c_str(), reason.c_str()));
    return bundle;
}

bool ResourceBundle::Parse(std::string_view bytes, std::string* error) {
    ByteReader in(bytes);
    char magic[4];
    std::uint16_t version, reserved;
    std::uint32_t count;
    if (!in.ReadBytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) {
        SetError(error, "not a resource bundle");
        return false;
    }
    if (!in.ReadU16(version) || !in.ReadU16(reserved) || !in.ReadU32(count)) {
        SetError(error, "resource bundle header is truncated");
        return false;
    }
    if (version != kVersion || reserved != 0) {
        SetError(error, StrFormat("resource bundle version %u is not supported", version));
        return false;
    }
    // Dividing what is left avoids a product that could overflow: with 30 bytes left at most 30 /
    // 12 = 2 entries fit. It also bounds the reserve below, so a false count can't ask for huge
    // memory.
    if (count > in.Remaining() / kEntrySize) {
        SetError(error, "resource bundle entry table runs past the end");
        return false;
    }
    // The first byte after the table; with two entries 12 + 2 * 12 = 36.
    std::size_t dataStart = kHeaderSize + std::size_t(count) * kEntrySize;
    entries_.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t type = 0, id = 0;
        std::uint32_t offset = 0, size = 0;
        if (!in.ReadU16(type) || !in.ReadU16(id) || !in.ReadU32(offset) || !in.ReadU32(size)) {
            SetError(error, "resource bundle entry table runs past the end");
            return false;
        }
        const char* kind = ResourceTypeKeyword(type);
        if (!kind) {
            SetError(error, StrFormat("entry %u: unknown resource kind %u", i, unsigned(type)));
            return false;
        }
        if (id == 0) {
            SetError(error, StrFormat("entry %u: %s with id 0", i, kind));
            return false;
        }
        if (!entries_.empty()) {
            const Entry& last = entries_.back();
            // After kind 5 id 10, kind 5 id 11 or kind 6 id 1 may follow, but not kind 5 id 10
            // again.
            if (type < last.type || (type == last.type && id <= last.id)) {
                SetError(error, StrFormat("entry %u: %s %u is out of order or repeated", i, kind,
                                          unsigned(id)));
                return false;
            }
        }
        // The offset is tested first so that the subtraction can't wrap. In a bundle of 100 bytes,
        // offset 90 leaves 10, so a size of 20 is refused; an empty resource at offset 100 passes
        // this test.
        if (offset < dataStart || offset > bytes.size() || size > bytes.size() - offset) {
            SetError(error, StrFormat("entry %u: %s %u lies outside the bundle", i, kind,
                                      unsigned(id)));
            return false;
        }
        std::string_view data = bytes.substr(offset, size);
        std::string reason;
        if (!CheckResource(type, data, &reason)) {
            SetError(error, StrFormat("%s %u: %s", kind, unsigned(id), reason.c_str()));
            return false;
        }
        entries_.push_back({type, id, data});
    }
    return true;
}

std::optional<std::string_view> ResourceBundle::Find(ResourceType type, unsigned id) const {
    // The id keeps its full width: 65537 is compared as it is and finds nothing, where a cut to 16
    // bits would find id 1.
    auto key = std::make_pair(std::uint16_t(type), id);
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const Entry& e, const std::pair<std::uint16_t, unsigned>& k) {
                                   return e.type < k.first ||
                                          (e.type == k.first && e.id < k.second);
                               });
    // The search yields the first entry not below the key, which may be a neighbour or the end, so
    // an exact match must be confirmed.
    if (it == entries_.end() || it->type != key.first || it->id != id) return std::nullopt;
    return it->bytes;
}

std::string WriteBundle(std::vector<BundleResource> resources) {
    std::sort(resources.begin(), resources.end(), [](const auto& a, const auto& b) {
        return a.type < b.type || (a.type == b.type && a.id < b.id);
    });
    ByteWriter w;
    w.WriteBytes(ResourceBundle::kMagic, 4);
    w.WriteU16(ResourceBundle::kVersion);
    w.WriteU16(0);
    w.WriteU32(std::uint32_t(resources.size()));
    // Offsets are computed before any data is written: two resources of 5 and 3 bytes get 36 and
    // 41, with no padding between them.
    std::size_t offset =
        ResourceBundle::kHeaderSize + resources.size() * ResourceBundle::kEntrySize;
    for (const BundleResource& r : resources) {
        w.WriteU16(r.type);
        w.WriteU16(r.id);
        w.WriteU32(std::uint32_t(offset));
        w.WriteU32(std::uint32_t(r.bytes.size()));
        offset += r.bytes.size();
    }
    // Must run in the same order as the loop above, or the offsets would point at the wrong
    // resources.
    for (const BundleResource& r : resources) w.WriteBytes(r.bytes.data(), r.bytes.size());
    return w.Take();
}

}  // namespace kovanta
