// Numeric resource ids and kinds in the place of names, as Windows callers write them.
#pragma once

#include <cstdint>

#include "platform/core/wintypes.h"

inline LPSTR MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(WORD(id)));
}
inline bool IS_INTRESOURCE(LPCSTR name) {
    return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0;
}
