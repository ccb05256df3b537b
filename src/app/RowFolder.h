#pragma once
// TRowFolder: one registry item, one row. Sections that find the same item (the same exact
// key, and for a value the same value name, as TItemNames names them) give one row: the
// most specific problem is its text, every finding a line of its evidence. A value or key
// below a key that is itself a whole-key row is part of that row (its evidence lists it),
// whichever of the two was found first: a whole-key row takes in the rows below it.
//
// Used on one thread (the scan's main thread); rows keep their number (RowId, from 1) for
// the whole scan.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "scan/ScanRecords.h"

namespace tq {

struct TFoldStep {
    enum class TKind {
        Added,     // Row is a new row
        Merged,    // Row, listed before, has a new problem text or evidence
        Unchanged, // the finding was already part of a row, as it stands
    };
    TKind Kind = TKind::Unchanged;
    const TNewItem* Row = nullptr; // Added, Merged: the row as it is now
    // Rows listed before that are now part of Row (they leave the list).
    std::vector<std::uint64_t> Absorbed;
};

class TRowFolder {
public:
    // At most this many lines of evidence per row; further findings are counted.
    static constexpr std::size_t kEvidenceLines = 12;

    TFoldStep Add(const TNewItem& finding);

    // The rows as they stand, in the order they were first found.
    std::vector<const TNewItem*> Rows() const;
    // The listed row of that number; null when there is none (or it is part of another).
    const TNewItem* Row(std::uint64_t rowId) const;
    std::size_t RowCount() const { return liveRows_; }

private:
    struct TLine {
        std::int32_t Section = 0;
        std::string Text;
        std::string Finding; // the finding's own evidence, which tells repeats apart
        bool operator<(const TLine& other) const {
            return Section != other.Section ? Section < other.Section : Text < other.Text;
        }
        bool operator==(const TLine& other) const = default;
    };
    struct TFolded {
        TNewItem Row;
        std::vector<TLine> Lines; // the row's own finding first, then sorted
        std::size_t MoreFindings = 0;
        std::size_t Owner = 0; // the row this one is part of; itself while listed
        bool WholeKey = false;
    };

    std::size_t OwnerOf(std::size_t index);
    // Adds finding's line to the row; true when the row's texts or evidence changed.
    bool Merge(TFolded& row, const TNewItem& finding, bool below);
    static std::string ComposeEvidence(const TFolded& row);
    std::size_t FindWholeKeyAbove(const std::string& foldedKey, bool includeSelf) const;

    std::deque<TFolded> rows_; // never moved: steps point into it
    std::unordered_map<std::string, std::size_t> byItem_;
    // Listed rows by their folded key; whole-key rows also in wholeKeys_.
    std::multimap<std::string, std::size_t> byKey_;
    std::map<std::string, std::size_t> wholeKeys_;
    std::size_t liveRows_ = 0;
};

} // namespace tq
