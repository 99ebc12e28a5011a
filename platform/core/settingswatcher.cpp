#include "platform/core/settingswatcher.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/folderwatchservice.h"

namespace kovanta {
namespace {

// Folders of scopes are polled this often where they send no events, so that a change is still
// seen within about 200 ms.
constexpr std::chrono::milliseconds kScopePollInterval{100};

bool HasValues(const SettingsKey& key) {
    if (!key.Values().empty()) return true;
    for (const auto& [name, sub] : key.Subkeys()) {
        if (HasValues(*sub)) return true;
    }
    return false;
}

bool KeyDiffers(const SettingsKey& a, const SettingsKey& b, bool subtree, DWORD filter) {
    if (filter & kSettingsWatchValues) {
        if (a.Values().size() != b.Values().size()) return true;
        for (std::size_t i = 0; i < a.Values().size(); ++i) {
            const auto& [nameA, valueA] = a.Values()[i];
            const auto& [nameB, valueB] = b.Values()[i];
            if (!SettingsNamesEqual(nameA, nameB) || valueA != valueB) return true;
        }
    }
    if (filter & kSettingsWatchNames) {
        const auto& subA = a.Subkeys();
        const auto& subB = b.Subkeys();
        if (!std::equal(subA.begin(), subA.end(), subB.begin(), subB.end(),
                        [](const auto& x, const auto& y) { return SettingsNamesEqual(x.first, y.first); }))
            return true;
    }
    if (!subtree) return false;
    // Keys that exist on one side only changed values when they hold any.
    auto onlyIn = [&](const SettingsKey& from, const SettingsKey& other) {
        for (const auto& [name, sub] : from.Subkeys()) {
            if (!other.FindSubkey(name) && (filter & kSettingsWatchValues) && HasValues(*sub))
                return true;
        }
        return false;
    };
    if (onlyIn(a, b) || onlyIn(b, a)) return true;
    for (const auto& [name, sub] : a.Subkeys()) {
        const SettingsKey* other = b.FindSubkey(name);
        if (other && KeyDiffers(*sub, *other, true, filter)) return true;
    }
    return false;
}

class Watcher {
public:
    struct Registration {
        SettingsScope scope;
        std::string file;  // the scope's file (where a link to it points) when the watch began
        std::string keyPath;
        bool subtree;
        DWORD filter;
        bool once;
        std::shared_ptr<std::function<void()>> callback;
        std::shared_ptr<const SettingsKey> seen;
        bool fired = false;  // a once watch that reported and is about to end
    };

    SettingsWatcher::Id Watch(SettingsScope scope, const std::string& keyPath, bool subtree,
                              DWORD filter, bool once, std::function<void()> onChange) {
        if (scope == SettingsScope::User && !SettingsStore::PrepareFolder(scope)) return 0;
        // A scope file that is a symbolic link is saved where the link points, so that folder is
        // the one to watch.
        std::error_code error;
        std::string file = SettingsStore::PathOf(scope);
        if (std::filesystem::is_symlink(file, error)) {
            const auto target = std::filesystem::canonical(file, error);
            if (!error) file = target;
        }
        const std::string folder = std::filesystem::path(file).parent_path();
        {
            std::lock_guard lock(mutex_);
            if (!files_.count(file)) {
                FolderWatchOptions options;
                options.pollInterval = kScopePollInterval;
                const std::string name = std::filesystem::path(file).filename();
                const auto id = FolderWatchService::Instance().Watch(
                    folder,
                    [this, file, name](const FolderChange& change) {
                        if (change.name.empty() || change.name == name) Check(file);
                    },
                    options);
                if (!id) return 0;
                files_[file] = id;
            }
        }
        // What the watch compares with is read after the folder is watched, so no change made
        // in between goes unseen.
        Registration r{scope,
                       file,
                       keyPath,
                       subtree,
                       filter,
                       once,
                       std::make_shared<std::function<void()>>(std::move(onChange)),
                       nullptr};
        if (SettingsStore::Read(scope, r.seen) != ERROR_SUCCESS)
            r.seen = std::make_shared<const SettingsKey>();
        std::lock_guard lock(mutex_);
        const SettingsWatcher::Id id = nextId_++;
        registrations_.emplace(id, std::move(r));
        return id;
    }

    void Cancel(SettingsWatcher::Id id) {
        std::unique_lock lock(mutex_);
        registrations_.erase(id);
        if (!FolderWatchService::Instance().OnServiceThread())
            idle_.wait(lock, [&] { return running_ != id; });
    }

private:
    // Runs on the service thread after the scope's file changed.
    void Check(const std::string& file) {
        std::vector<std::pair<SettingsWatcher::Id, std::shared_ptr<std::function<void()>>>> due;
        std::map<SettingsScope, std::shared_ptr<const SettingsKey>> now;
        {
            std::lock_guard lock(mutex_);
            for (auto it = registrations_.begin(); it != registrations_.end();) {
                Registration& r = it->second;
                if (r.file != file || r.fired) {
                    ++it;
                    continue;
                }
                auto& root = now[r.scope];
                if (!root && SettingsStore::Read(r.scope, root) != ERROR_SUCCESS) return;
                const SettingsKey* before = r.seen->Find(r.keyPath);
                const SettingsKey* after = root->Find(r.keyPath);
                const bool changed = (before == nullptr) != (after == nullptr) ||
                                     (before && KeyDiffers(*before, *after, r.subtree, r.filter));
                r.seen = root;
                if (changed) {
                    due.emplace_back(it->first, r.callback);
                    r.fired = r.once;
                }
                ++it;
            }
        }
        for (const auto& [id, callback] : due) {
            {
                std::lock_guard lock(mutex_);
                // A watch cancelled meanwhile is not called.
                if (registrations_.count(id) == 0) continue;
                running_ = id;
            }
            (*callback)();
            {
                std::lock_guard lock(mutex_);
                running_ = 0;
                const auto it = registrations_.find(id);
                if (it != registrations_.end() && it->second.once) registrations_.erase(it);
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable idle_;
    SettingsWatcher::Id nextId_ = 1;
    SettingsWatcher::Id running_ = 0;
    std::map<SettingsWatcher::Id, Registration> registrations_;
    // The folder watch of each scope file.
    std::map<std::string, FolderWatchService::WatchId> files_;
};

Watcher& TheWatcher() {
    // Never destroyed, like the folder watch service whose thread calls it.
    static Watcher* watcher = new Watcher;
    return *watcher;
}

}  // namespace

SettingsWatcher::Id SettingsWatcher::Watch(SettingsScope scope, const std::string& keyPath,
                                           bool subtree, DWORD filter, bool once,
                                           std::function<void()> onChange) {
    return TheWatcher().Watch(scope, keyPath, subtree, filter, once, std::move(onChange));
}

void SettingsWatcher::Cancel(Id id) {
    TheWatcher().Cancel(id);
}

}  // namespace kovanta
