#pragma once
// What the column sorter needs of a list: its rows' texts, its column count, and a way to
// put the rows in a new order. The result list model is one; a window holding a plain
// list of rows can offer the same.

#include <cstddef>
#include <vector>

#include "app/ListItemEx.h"

namespace tq {

class TSortableList {
public:
    virtual ~TSortableList() = default;
    virtual int ColumnCount() const = 0;
    virtual size_t ItemCount() const = 0;
    virtual const TListItemEx& Item(size_t index) const = 0;
    // Rows still waiting to be shown join the list (a list without a queue has none).
    virtual void FlushAll() {}
    // order[k] is the index of the row that goes to place k; a permutation of all rows.
    virtual void Reorder(const std::vector<size_t>& order) = 0;
};

} // namespace tq
