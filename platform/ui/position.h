// POSITION: a place in one of the framework's lists (views of a document, documents of a
// template, templates of the application); null past the end. Inside, it is the index plus one.
#pragma once

#include <cstdint>
#include <vector>

struct POSITION_;
using POSITION = POSITION_*;

namespace kovanta::ui {

template <class T>
POSITION FirstPosition(const std::vector<T*>& list) {
    return list.empty() ? nullptr : reinterpret_cast<POSITION>(std::uintptr_t(1));
}

// The item at `pos`, moving `pos` to the next one; null for a position past the end.
template <class T>
T* NextAt(const std::vector<T*>& list, POSITION& pos) {
    const auto index = reinterpret_cast<std::uintptr_t>(pos);
    if (index == 0 || index > list.size()) {
        pos = nullptr;
        return nullptr;
    }
    pos = index < list.size() ? reinterpret_cast<POSITION>(index + 1) : nullptr;
    return list[index - 1];
}

}  // namespace kovanta::ui
