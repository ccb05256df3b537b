#pragma once
// A table of answers kept per text (a path and what the file system said of it), for the
// existence memos of a scan, which look paths up tens of millions of times: the answers in
// the order they were found, and an open-addressing index over them with a power-of-two
// size, so that each look-up touches one or two cache lines and no node of a list. The
// texts are copied into large blocks and the answers kept in fixed-size chunks, so a new
// answer allocates nothing most of the time and nothing kept is ever moved. The caller
// hashes (with a hash that agrees with TEqual) and keeps each text at most once. No lock.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace tq {

template <class TEqual> class TTextAnswerTable {
public:
    struct TEntry {
        const char* Data;
        uint32_t Length;
        uint32_t Answer;
        uint64_t Hash;

        std::string_view Text() const { return {Data, Length}; }
    };

    const TEntry* Find(std::string_view text, uint64_t hash) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        const uint32_t high = static_cast<uint32_t>(hash >> 32);
        for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
            const TSlot slot = slots_[i];
            if (slot.Index == 0) return nullptr;
            if (slot.HashHigh != high) continue;
            const TEntry& entry = At(slot.Index - 1);
            if (TEqual{}(entry.Text(), text)) return &entry;
        }
    }

    // Keeps the answer for a text the table does not hold yet.
    void Add(std::string_view text, uint64_t hash, uint32_t answer) {
        if (size_ % kChunk == 0)
            chunks_.push_back(std::make_unique_for_overwrite<TEntry[]>(kChunk));
        At(size_) = TEntry{Store(text), static_cast<uint32_t>(text.size()), answer, hash};
        ++size_;
        // At most half full: free slots end every probe run early.
        if (size_ * 2 > slots_.size()) {
            slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, TSlot{0, 0});
            for (uint32_t index = 0; index < size_; ++index)
                Place(index);
        } else {
            Place(static_cast<uint32_t>(size_ - 1));
        }
    }

    size_t Size() const { return size_; }

private:
    struct TSlot {
        uint32_t HashHigh; // upper half of the entry's hash, to skip most comparisons
        uint32_t Index;    // entry index + 1; 0 for a free slot
    };
    static constexpr size_t kChunk = 4096;       // answers per chunk
    static constexpr size_t kBlock = 256 * 1024; // bytes per text block

    TEntry& At(size_t index) const { return chunks_[index / kChunk][index % kChunk]; }

    const char* Store(std::string_view text) {
        if (text.size() > kBlock / 4) { // a rare long text: a block of its own
            longTexts_.push_back(std::make_unique_for_overwrite<char[]>(text.size()));
            std::memcpy(longTexts_.back().get(), text.data(), text.size());
            return longTexts_.back().get();
        }
        if (blocks_.empty() || blockUsed_ + text.size() > kBlock) {
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlock));
            blockUsed_ = 0;
        }
        char* at = blocks_.back().get() + blockUsed_;
        if (!text.empty()) std::memcpy(at, text.data(), text.size());
        blockUsed_ += text.size();
        return at;
    }

    void Place(uint32_t index) {
        const uint64_t hash = At(index).Hash;
        const size_t mask = slots_.size() - 1;
        size_t i = static_cast<size_t>(hash) & mask;
        while (slots_[i].Index != 0)
            i = (i + 1) & mask;
        slots_[i] = TSlot{static_cast<uint32_t>(hash >> 32), index + 1};
    }

    std::vector<std::unique_ptr<TEntry[]>> chunks_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::unique_ptr<char[]>> longTexts_;
    size_t blockUsed_ = 0;
    size_t size_ = 0;
    std::vector<TSlot> slots_;
};

} // namespace tq
