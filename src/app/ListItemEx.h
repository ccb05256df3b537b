#pragma once
// One row of a list: the first column's text, the texts of the further columns in order,
// a data pointer the list carries without looking at it, and for a row of the result list
// the finding it shows (what Fix acts on, typed; the texts are only its display).

#include <memory>
#include <string>
#include <vector>

#include "scan/ScanRecords.h"

namespace tq {

// How Select all / none / inverse / highlighted change a list's checks and highlights.
enum class TSelectMode { All, None, Inverse, Highlighted };

struct TListItemEx {
    std::string Caption;
    std::vector<std::string> SubItems;
    void* Data = nullptr;
    std::shared_ptr<const TNewItem> Finding;

    // Column 0 is the caption, column n the sub-item n - 1; null past the row's last text.
    const std::string* Cell(int column) const {
        if (column <= 0) return &Caption;
        const size_t index = static_cast<size_t>(column - 1);
        return index < SubItems.size() ? &SubItems[index] : nullptr;
    }
};

} // namespace tq
