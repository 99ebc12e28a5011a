/*
 * Keeps order_ a permutation of 0 to size() - 1, where the slot is the position and the value the
 * item index. Insert and Erase renumber the other items so that no gap or duplicate arises. Move
 * and Set check their input before they change anything.
 */
#include "platform/ui/columnorder.h"

#include <algorithm>

namespace kovanta::ui {

void ColumnOrder::Insert(int index, int position) {
    // Renumbering comes first so that the new index is free: with {1, 0}, Insert(1, 0) makes {2,
    // 0} and then {1, 2, 0}.
    for (int& i : order_)
        if (i >= index) ++i;
    position = std::clamp(position, 0, size());
    order_.insert(order_.begin() + position, index);
}

void ColumnOrder::Erase(int index) {
    const auto at = std::find(order_.begin(), order_.end(), index);
    // An unknown index must return before the renumbering, which would otherwise leave duplicates.
    if (at == order_.end()) return;
    order_.erase(at);
    for (int& i : order_)
        if (i > index) --i;
}

bool ColumnOrder::Move(int index, int position) {
    const int from = PositionOf(index);
    if (from < 0 || position < 0 || position >= size()) return false;
    order_.erase(order_.begin() + from);
    // The position counts in the finished order, so it needs no correction after the erase:
    // Move(0, 2) turns {0, 1, 2, 3} into {1, 2, 0, 3}.
    order_.insert(order_.begin() + position, index);
    return true;
}

bool ColumnOrder::Set(const int* order, int count) {
    if (!order || count != size()) return false;
    std::vector<bool> seen(std::size_t(count), false);
    for (int p = 0; p < count; ++p) {
        const int i = order[p];
        // With count entries, all in range and none repeated, no index can be absent.
        if (i < 0 || i >= count || seen[std::size_t(i)]) return false;
        seen[std::size_t(i)] = true;
    }
    order_.assign(order, order + count);
    return true;
}

bool ColumnOrder::Get(int* out, int count) const {
    if (!out || count != size()) return false;
    std::copy(order_.begin(), order_.end(), out);
    return true;
}

int ColumnOrder::IndexAt(int position) const {
    return position >= 0 && position < size() ? order_[std::size_t(position)] : -1;
}

int ColumnOrder::PositionOf(int index) const {
    const auto at = std::find(order_.begin(), order_.end(), index);
    return at == order_.end() ? -1 : int(at - order_.begin());
}

}  // namespace kovanta::ui
