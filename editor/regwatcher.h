// Reports changes under a settings key to a window: any value set, changed or deleted in the
// key or below it (also when the key is created later) posts WM_USER + 2001 to the owner, with
// the key's string id in wParam, within about 200 ms. The watch runs on the process's settings
// watcher; no thread of its own is started or killed.
#pragma once

#include "platform/core/settingswatcher.h"
#include "platform/core/wintypes.h"

constexpr UINT WM_EDITOR_REGISTRY_CHANGED = 0x0400 + 2001;

class CTrackRegMgr {
public:
    explicit CTrackRegMgr(HWND owner) : m_owner(owner) {}
    ~CTrackRegMgr() { Stop(); }
    CTrackRegMgr(const CTrackRegMgr&) = delete;
    CTrackRegMgr& operator=(const CTrackRegMgr&) = delete;

    // Watches the key the string `keyId` names in the user's settings; FALSE when the settings
    // folder cannot be watched.
    BOOL Start(UINT keyId);
    void Stop();
    UINT WatchedKey() const { return m_keyId; }

private:
    HWND m_owner;
    UINT m_keyId = 0;
    kovanta::SettingsWatcher::Id m_watch = 0;
};
