/*
 * Keeps at most one settings watch and turns its callbacks into posted window messages.
 */
#include "editor/regwatcher.h"

#include <string>

#include "platform/ui/winapi.h"
#include "uikit/base/programsettings.h"

BOOL CTrackRegMgr::Start(UINT keyId) {
    Stop();
    const std::string key = LoadStr(keyId).GetString();
    if (key.empty()) return FALSE;
    // A copy of the handle lets the callback work without touching this object, and posting does
    // not wait for the window to respond.
    HWND owner = m_owner;
    m_watch = kovanta::SettingsWatcher::Watch(
        kovanta::SettingsScope::User, key, true, kovanta::kSettingsWatchValues, false,
        [owner, keyId] {
            if (owner) ::PostMessage(owner, WM_EDITOR_REGISTRY_CHANGED, keyId, 0);
        });
    if (!m_watch) return FALSE;
    m_keyId = keyId;
    return TRUE;
}

void CTrackRegMgr::Stop() {
    if (m_watch) kovanta::SettingsWatcher::Cancel(m_watch);
    m_watch = 0;
    m_keyId = 0;
}
