#pragma once
// A table of answers kept per text (a path and what the file system said of it), for the
// existence memos of a scan, which look paths up tens of millions of times: the answers in
// the order they were found, and an open-addressing index over them with a power-of-two
// size, so that each look-up touches one or two cache lines and no node of a list. The
// caller hashes (with a hash that agrees with TEqual) and keeps each text at most once.
// No lock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

template <class TEqual> class TTextAnswerTable {
public:
    struct TEntry {
        std::string Text;
        uint64_t Hash;
        uint32_t Answer;
    };

    const TEntry* Find(std::string_view text, uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        const uint32_t high = static_cast<uint32_t>(hash >> 32);
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const TSlot slot = slots_[i];
            if (slot.Index == 0) return nullptr;
            if (slot.HashHigh != high) continue;
            const TEntry& entry = entries_[slot.Index - 1];
            if (TEqual{}(entry.Text, text)) return &entry;
        }
    }

    // Keeps the answer for a text the table does not hold yet.
    void Add(std::string_view text, uint64_t hash, uint32_t answer) {
        entries_.push_back(TEntry{std::string(text), hash, answer});
        // At most half full: free slots end every probe run early.
        if (entries_.size() * 2 > slots_.size()) {
            slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, TSlot{0, 0});
            for (uint32_t index = 0; index < entries_.size(); ++index)
                Place(index);
        } else {
            Place(static_cast<uint32_t>(entries_.size() - 1));
        }
    }

    size_t Size() const { return entries_.size(); }

private:
    struct TSlot {
        uint32_t HashHigh; // upper half of the entry's hash, to skip most comparisons
        uint32_t Index;    // entry index + 1; 0 for a free slot
    };

    void Place(uint32_t index) {
        const uint64_t hash = entries_[index].Hash;
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(hash) & mask;
        while (slots_[i].Index != 0)
            i = (i + 1) & mask;
        slots_[i] = TSlot{static_cast<uint32_t>(hash >> 32), index + 1};
    }

    std::vector<TEntry> entries_;
    std::vector<TSlot> slots_;
};

} // namespace tq
