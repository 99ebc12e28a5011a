// ColumnOrder: the left-to-right order of the items of a header or the columns of a list view,
// kept as the item index at each position. The header and the list view keep one each and
// change them by the same rules, so that both always agree: a new item goes to the position it
// asks for (its own index when it asks for none), a deleted item leaves the others in their
// order, and an order given from outside must name every item exactly once.
#pragma once

#include <vector>

namespace kovanta::ui {

class ColumnOrder {
public:
    int size() const { return int(order_.size()); }

    // Item `index` (0 to size()) is inserted; the items at or after it move up by one index.
    // It takes `position`, clamped to the positions there are.
    void Insert(int index, int position);
    // Item `index` leaves; the items after it move down by one index.
    void Erase(int index);
    // Item `index` moves to `position`; the items between close up. False for an index or
    // position out of range.
    bool Move(int index, int position);

    // The whole order as `count` indexes; false, and nothing changes, unless `count` is the
    // number of items and every index of an item stands there exactly once.
    bool Set(const int* order, int count);
    // Copies the order into `count` ints; false unless `count` is the number of items.
    bool Get(int* out, int count) const;

    // The item at `position`, -1 for none; the position of item `index`, -1 for none.
    int IndexAt(int position) const;
    int PositionOf(int index) const;

private:
    std::vector<int> order_;
};

}  // namespace kovanta::ui
