#pragma once
// One row of a list: the first column's text, the texts of the further columns in order,
// and a data pointer the list carries without looking at it. A row may carry more texts
// than the list has columns; the extra ones stay with the row, in order, unseen (the
// result list keeps the exact key path there).

#include <string>
#include <vector>

namespace tq {

struct TListItemEx {
    std::string Caption;
    std::vector<std::string> SubItems;
    void* Data = nullptr;

    // Column 0 is the caption, column n the sub-item n - 1; null past the row's last text.
    const std::string* Cell(int column) const {
        if (column <= 0) return &Caption;
        const size_t index = static_cast<size_t>(column - 1);
        return index < SubItems.size() ? &SubItems[index] : nullptr;
    }
};

} // namespace tq
