// The numbered settings table: both programs name every setting they keep by its number (1 to
// 55), and the table gives its root key, key path and value name. The key paths and value names
// are string-table texts, taken from the resources in force at every access, so every language
// bundle carries them under the same ids. The table is the same in both programs, which is how a
// choice made in one reaches the other.
#pragma once

#include "platform/core/cstring.h"
#include "platform/core/winreg.h"
#include "platform/core/wintypes.h"

// One row of the table.
struct REG_SETTING {
    int id;          // the setting's number; 0 ends the table
    HKEY root;       // HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER
    UINT keyText;    // string id of the key path below the root
    UINT valueText;  // string id of the value name
    int type;        // REG_SZ, REG_DWORD, or -1 for the key of a recent-file list
};

// The 55 rows in number order, then the terminator {0, 0, 0, 0, -1}.
extern const REG_SETTING g_regSettings[];
constexpr int kRegSettingCount = 55;

// Setting numbers that the toolkit itself uses.
enum RegSettingId {
    REG_CUR_LANGUAGE = 2,
    REG_VIEWER_APP_PATH = 4,
    REG_EDITOR_APP_PATH = 5,
    REG_OPEN_IN_LAST_FOLDER = 7,
    REG_OPEN_IN = 9,
    REG_DEFAULT_MAKEUP_FINGER = 30,
    REG_DEFAULT_MOSAIC = 31,
    REG_MRU_MAX = 46,
    REG_IMAGE_EDITING_PROGRAM = 47,
    REG_USE_DEFAULT_IMAGE_EDITING_PROGRAM = 48,
    REG_HELP_PATH = 49,
};

// Reads and writes settings by number. Stateless: create one wherever it is needed. Every failure
// (unknown number, key or value missing, value of another type, a string longer than the read
// buffer, access denied, a key or value text missing from the resources) is FALSE with nothing
// changed; nothing is reported. Reading never creates a key; writing creates the whole path.
class CRegSettings {
public:
    // Room for a string value, its terminating zero included.
    static constexpr DWORD kStringBufferSize = 4096;

    // TRUE and *value set when the value exists as REG_DWORD.
    BOOL GetDWORD(int id, DWORD* value);
    BOOL GetDWORD(int id, int* value);
    // TRUE and `value` set when the value exists as REG_SZ and fits the read buffer.
    BOOL GetString(int id, CString& value);
    BOOL SetDWORD(int id, const DWORD* value);
    // Writes the text as REG_SZ with its terminating zero.
    BOOL SetString(int id, const CString& value);

    // The index of the setting's row, -1 when there is none.
    int FindRow(int id);
    // The two registry steps of the accessors. Reading opens the key with query access only, so
    // machine-wide values read for a user who may not change them.
    BOOL ReadValue(int row, DWORD* type, BYTE* data, DWORD* size);
    BOOL WriteValue(int row, DWORD type, const BYTE* data, DWORD size);
};
