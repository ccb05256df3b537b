#pragma once
// An open-addressing table of entries by a hash of their key: pointers to entries the caller
// owns, each slot with the hash beside it, so a probe reads the entry only when the hashes
// agree. Linear probing, at most half full; a removal moves later entries of the run back,
// so no tombstones pile up in a table that adds and removes all the time. Not thread-safe.

#include <cstdint>
#include <utility>
#include <vector>

namespace tq {

template <class TEntry> class THashSlots {
public:
    // The entry with this hash for which equal(entry) holds, or nullptr.
    template <class TEqual> TEntry* Find(uint64_t hash, TEqual&& equal) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash & Mask(); slots_[i].Entry != nullptr; i = (i + 1) & Mask())
            if (slots_[i].Hash == hash && equal(*slots_[i].Entry)) return slots_[i].Entry;
        return nullptr;
    }

    void Add(uint64_t hash, TEntry* entry) {
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        size_t i = hash & Mask();
        while (slots_[i].Entry != nullptr)
            i = (i + 1) & Mask();
        slots_[i] = {hash, entry};
        ++count_;
    }

    // Takes out the slot of this entry (added with this hash); nothing when it is not there.
    void Remove(uint64_t hash, const TEntry* entry) {
        const size_t at = SlotOf(hash, entry);
        if (at == kNone) return;
        size_t hole = at;
        slots_[hole] = {};
        // Later entries of the run whose home is not between the hole and them move back.
        for (size_t i = (hole + 1) & Mask(); slots_[i].Entry != nullptr; i = (i + 1) & Mask()) {
            const size_t home = slots_[i].Hash & Mask();
            const bool stays = hole < i ? (home > hole && home <= i) : (home > hole || home <= i);
            if (stays) continue;
            slots_[hole] = slots_[i];
            slots_[i] = {};
            hole = i;
        }
        --count_;
    }

    // The entry now lives elsewhere: its slot points there.
    void Move(uint64_t hash, const TEntry* from, TEntry* to) {
        const size_t at = SlotOf(hash, from);
        if (at != kNone) slots_[at].Entry = to;
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    struct TSlot {
        uint64_t Hash = 0;
        TEntry* Entry = nullptr;
    };
    static constexpr size_t kNone = ~size_t{0};

    size_t Mask() const { return slots_.size() - 1; }

    size_t SlotOf(uint64_t hash, const TEntry* entry) const {
        if (slots_.empty()) return kNone;
        for (size_t i = hash & Mask(); slots_[i].Entry != nullptr; i = (i + 1) & Mask())
            if (slots_[i].Entry == entry) return i;
        return kNone;
    }

    void Grow() {
        std::vector<TSlot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, TSlot{});
        for (const TSlot& slot : old) {
            if (slot.Entry == nullptr) continue;
            size_t i = slot.Hash & Mask();
            while (slots_[i].Entry != nullptr)
                i = (i + 1) & Mask();
            slots_[i] = slot;
        }
    }

    std::vector<TSlot> slots_;
    size_t count_ = 0;
};

} // namespace tq
