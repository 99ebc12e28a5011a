/*
 * Turns a setting number into one typed registry read or write. An accessor calls FindRow to map
 * the number to a row of g_regSettings, then passes that row to ReadValue or WriteValue, which
 * load the row's two texts, open the key, make one registry call and close the key. No handle or
 * text is kept between calls, so a change of the resources in force shows at the next access. The
 * table's type column plays no part here: the getters test the type the registry reports, and the
 * setters write the type they are named for.
 */
#include "uikit/base/regsettings.h"

#include <cstring>
#include <vector>

#include "data/ids/toolkit.h"
#include "uikit/base/programsettings.h"

// Short column names for the table alone. They are undefined right after it, because macros with
// names this short would replace the same identifiers in the code below.
#define HKLM HKEY_LOCAL_MACHINE
#define HKCU HKEY_CURRENT_USER
// Registry types count up from REG_NONE, which is 0, so -1 cannot be mistaken for one.
#define L (-1)
#define S int(REG_SZ)
#define D int(REG_DWORD)

// clang-format off
const REG_SETTING g_regSettings[] = {
    {1, HKLM, IDS_REG_KEY_LOCALE, IDS_REG_VALUE_DEF_LANGUAGE, S},
    {2, HKLM, IDS_REG_KEY_LOCALE, IDS_REG_VALUE_CUR_LANGUAGE, S},
    {3, HKLM, IDS_REG_KEY_LOCALE, IDS_REG_VALUE_LANGUAGES_LIST, S},
    {4, HKLM, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_APP_PATH, S},
    {5, HKLM, IDS_REG_KEY_EDITOR, IDS_REG_VALUE_APP_PATH, S},
    {6, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_RECENT_FILE_LIST, L},
    {7, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_OPEN_IN_LAST_FOLDER, D},
    {8, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_LAST_FOLDER, S},
    {9, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_OPEN_IN, S},
    {10, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_THUMBS_MODE, D},
    {11, HKCU, IDS_REG_KEY_VIEWER, IDS_REG_VALUE_ALBUM_MODE, D},
    {12, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_POS_NAME, D},
    {13, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_POS_SIZE, D},
    {14, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_POS_TYPE, D},
    {15, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_POS_MODIFIED, D},
    {16, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_DIMENSIONS, D},
    {17, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_DPOF, D},
    {18, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_SORT_BY_COLUMN_NUMBER, D},
    {19, HKCU, IDS_REG_KEY_VIEWER_THUMBNAILS, IDS_REG_VALUE_SORT_ASCENDING, D},
    {20, HKCU, IDS_REG_KEY_VIEWER_SPLITTERS, IDS_REG_VALUE_POS_SPLITTER_TREE_THUMBNAILS, D},
    {21, HKCU, IDS_REG_KEY_VIEWER_SPLITTERS, IDS_REG_VALUE_POS_SPLITTER_THUMBNAILS_ALBUM, D},
    {22, HKCU, IDS_REG_KEY_VIEWER_SPLITTERS, IDS_REG_VALUE_POS_SPLITTER_TREE_HINTS, D},
    {23, HKCU, IDS_REG_KEY_VIEWER_WINDOW, IDS_REG_VALUE_HEIGHT, D},
    {24, HKCU, IDS_REG_KEY_VIEWER_WINDOW, IDS_REG_VALUE_POS_X, D},
    {25, HKCU, IDS_REG_KEY_VIEWER_WINDOW, IDS_REG_VALUE_POS_Y, D},
    {26, HKCU, IDS_REG_KEY_VIEWER_WINDOW, IDS_REG_VALUE_MAXIMIZED_STATE, D},
    {27, HKCU, IDS_REG_KEY_VIEWER_WINDOW, IDS_REG_VALUE_WIDTH, D},
    {28, HKCU, IDS_REG_KEY_EDITOR, IDS_REG_VALUE_RECENT_FILE_LIST, L},
    {29, HKCU, IDS_REG_KEY_EDITOR_SETTINGS, IDS_REG_VALUE_DEFAULT_TEXT, S},
    {30, HKCU, IDS_REG_KEY_EDITOR_SETTINGS, IDS_REG_VALUE_DEFAULT_MAKEUP_FINGER, D},
    {31, HKCU, IDS_REG_KEY_EDITOR_SETTINGS, IDS_REG_VALUE_DEFAULT_MOSAIC, D},
    {32, HKCU, IDS_REG_KEY_EDITOR_SETTINGS, IDS_REG_VALUE_FONT_NAME, S},
    {33, HKCU, IDS_REG_KEY_EDITOR_SETTINGS, IDS_REG_VALUE_FONT_SETTINGS, S},
    {34, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_CENTER_IMAGE, D},
    {35, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_COPIES, D},
    {36, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_MODE, D},
    {37, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_PAPER, D},
    {38, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_PRINT_TO_FILE, D},
    {39, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_PRINTER, S},
    {40, HKCU, IDS_REG_KEY_EDITOR_PRINT, IDS_REG_VALUE_SCALE, D},
    {41, HKCU, IDS_REG_KEY_EDITOR_WINDOW, IDS_REG_VALUE_HEIGHT, D},
    {42, HKCU, IDS_REG_KEY_EDITOR_WINDOW, IDS_REG_VALUE_POS_X, D},
    {43, HKCU, IDS_REG_KEY_EDITOR_WINDOW, IDS_REG_VALUE_POS_Y, D},
    {44, HKCU, IDS_REG_KEY_EDITOR_WINDOW, IDS_REG_VALUE_MAXIMIZED_STATE, D},
    {45, HKCU, IDS_REG_KEY_EDITOR_WINDOW, IDS_REG_VALUE_WIDTH, D},
    {46, HKCU, IDS_REG_KEY_COMMON, IDS_REG_VALUE_MRU_MAX, D},
    {47, HKCU, IDS_REG_KEY_COMMON, IDS_REG_VALUE_IMAGE_EDITING_PROGRAM, S},
    {48, HKCU, IDS_REG_KEY_COMMON, IDS_REG_VALUE_USE_DEFAULT_IMAGE_EDITING_PROGRAM, D},
    {49, HKCU, IDS_REG_KEY_COMMON, IDS_REG_VALUE_HELP_PATH, S},
    {50, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_PD_WIDTH, S},
    {51, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_PD_HEIGHT, S},
    {52, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_DS_WIDTH, S},
    {53, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_DS_HEIGHT, S},
    {54, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_DS_RESOLUTION, S},
    {55, HKCU, IDS_REG_KEY_EDITOR_IMAGE_SIZE, IDS_REG_VALUE_CHECKBOX_STATE, D},
    {0, nullptr, 0, 0, -1},
};
// clang-format on

#undef HKLM
#undef HKCU
#undef L
#undef S
#undef D

namespace {

// The key path and value name of a row from the resources in force. LoadStringStatic hands out
// one shared buffer, so each text is copied before the next is loaded. A text missing from the
// resources would name the root key or its default value: that counts as no setting.
bool RowTexts(int row, CString& key, CString& value) {
    key = LoadStringStatic(g_regSettings[row].keyText);
    value = LoadStringStatic(g_regSettings[row].valueText);
    return !key.IsEmpty() && !value.IsEmpty();
}

}  // namespace

// Returns the position in the table, not the setting's number: setting 7 sits at row 6. A number
// that no row carries gives -1, and so does 0, because the terminator ends the scan before it is
// compared.
int CRegSettings::FindRow(int id) {
    // The terminator's id 0 is the loop's only bound. A row placed after it would not be found,
    // and without it the scan would run past the array.
    for (int row = 0; g_regSettings[row].id != 0; ++row) {
        // A matching row without a key text ends the search as "no setting", since there would be
        // no key to open.
        if (g_regSettings[row].id == id) return g_regSettings[row].keyText == 0 ? -1 : row;
    }
    return -1;
}

// The row must come from FindRow, as it indexes the table unchecked. On entry *size is the room in
// `data`; on return it is the byte count. A failed query may already have changed the outputs, so
// the getters pass locals and copy to the caller after their checks.
BOOL CRegSettings::ReadValue(int row, DWORD* type, BYTE* data, DWORD* size) {
    CString keyText, valueText;
    if (!RowTexts(row, keyText, valueText)) return FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyEx(g_regSettings[row].root, keyText, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = RegQueryValueEx(key, valueText, nullptr, type, data, size);
    // Closed before the result is looked at, so that a failed query releases the handle too.
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Stores the bytes as given under the given type; the caller must count a string's terminating
// zero in `size`. The row is used unchecked, as in ReadValue.
BOOL CRegSettings::WriteValue(int row, DWORD type, const BYTE* data, DWORD size) {
    CString keyText, valueText;
    if (!RowTexts(row, keyText, valueText)) return FALSE;
    HKEY key = nullptr;
    // Opens the key or creates it, so the first write of a setting needs no preparation. For the
    // rows under HKEY_LOCAL_MACHINE this is where a user without write access there gets FALSE.
    if (RegCreateKeyEx(g_regSettings[row].root, keyText, 0, nullptr, REG_OPTION_NON_VOLATILE,
                       KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG result = RegSetValueEx(key, valueText, 0, type, data, size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// The number is read into a local and copied out last, so a caller can put a default in *value
// beforehand and ignore the result.
BOOL CRegSettings::GetDWORD(int id, DWORD* value) {
    const int row = FindRow(id);
    if (row < 0) return FALSE;
    DWORD read = 0, type = REG_NONE, size = sizeof read;
    // The type test is needed besides the call's own result: a stored REG_SZ "ab" takes 3 bytes,
    // fits the 4 bytes of `read` and is read successfully, yet it is no number.
    if (!ReadValue(row, &type, reinterpret_cast<BYTE*>(&read), &size) || type != REG_DWORD)
        return FALSE;
    *value = read;
    return TRUE;
}

// Keeps the 32 bits and reads them as signed, so a stored 0xFFFFFFFF comes back as -1. This lets
// negative numbers, such as window positions, survive being kept as a DWORD.
BOOL CRegSettings::GetDWORD(int id, int* value) {
    DWORD read = 0;
    if (!GetDWORD(id, &read)) return FALSE;
    *value = int(read);
    return TRUE;
}

BOOL CRegSettings::GetString(int id, CString& value) {
    const int row = FindRow(id);
    if (row < 0) return FALSE;
    // Zero-filled, because the registry does not guarantee that a stored string ends with a zero
    // byte.
    std::vector<BYTE> buffer(kStringBufferSize, 0);
    DWORD type = REG_NONE, size = kStringBufferSize;
    if (!ReadValue(row, &type, buffer.data(), &size) || type != REG_SZ) return FALSE;
    const char* text = reinterpret_cast<const char*>(buffer.data());
    // The length comes from the text, not from `size`, which normally counts the terminating zero:
    // for "abc" the size is 4 and the length 3. The bound stops the scan when the value fills the
    // whole buffer without a zero.
    value = CString(text, int(strnlen(text, kStringBufferSize)));
    return TRUE;
}

// Takes a pointer to the number, which must point to a readable DWORD; its four bytes are stored
// as they stand.
BOOL CRegSettings::SetDWORD(int id, const DWORD* value) {
    const int row = FindRow(id);
    if (row < 0) return FALSE;
    return WriteValue(row, REG_DWORD, reinterpret_cast<const BYTE*>(value), sizeof *value);
}

// The added 1 stores the terminating zero: "abc" is written as 4 bytes. An empty text is written
// as 1 byte, so the value exists afterwards and GetString answers TRUE with an empty text.
// GetString can take back up to 4095 bytes of text plus the zero.
BOOL CRegSettings::SetString(int id, const CString& value) {
    const int row = FindRow(id);
    if (row < 0) return FALSE;
    return WriteValue(row, REG_SZ, reinterpret_cast<const BYTE*>(value.GetString()),
                      DWORD(value.GetLength() + 1));
}
