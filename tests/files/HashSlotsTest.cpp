#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

#include "files/HashSlots.h"

namespace tq {
namespace {

struct TEntry {
    int Id;
};

// Against a plain map, with hashes from a handful of values so that runs are long, wrap
// around the end of the table and are broken up by removals all the time.
TEST(HashSlots, FindsWhatWasAddedAndNotWhatWasRemoved) {
    std::mt19937 random(7);
    std::vector<std::unique_ptr<TEntry>> entries;
    for (int i = 0; i < 400; ++i)
        entries.push_back(std::make_unique<TEntry>(TEntry{i}));
    auto hashOf = [](int id) {
        return uint64_t{0xFFFFFFFFFFFFFFF0ull} + static_cast<uint64_t>(id % 23);
    };

    THashSlots<TEntry> slots;
    std::map<int, TEntry*> model;
    for (int step = 0; step < 20000; ++step) {
        const int id = static_cast<int>(random() % entries.size());
        TEntry* entry = entries[static_cast<size_t>(id)].get();
        const bool present = model.count(id) != 0;
        if (!present && random() % 2 == 0) {
            slots.Add(hashOf(id), entry);
            model[id] = entry;
        } else if (present && random() % 3 == 0) {
            slots.Remove(hashOf(id), entry);
            model.erase(id);
        }
        const int probe = static_cast<int>(random() % entries.size());
        TEntry* found =
            slots.Find(hashOf(probe), [probe](const TEntry& e) { return e.Id == probe; });
        ASSERT_EQ(found, model.count(probe) ? model[probe] : nullptr) << "step " << step;
    }
    for (const auto& [id, entry] : model)
        EXPECT_EQ(slots.Find(hashOf(id), [id = id](const TEntry& e) { return e.Id == id; }), entry);
}

TEST(HashSlots, MovedEntryIsFoundInItsNewPlace) {
    TEntry first{1}, second{1};
    THashSlots<TEntry> slots;
    slots.Add(5, &first);
    slots.Move(5, &first, &second);
    EXPECT_EQ(slots.Find(5, [](const TEntry&) { return true; }), &second);
    slots.Remove(5, &second);
    EXPECT_EQ(slots.Find(5, [](const TEntry&) { return true; }), nullptr);
    slots.Remove(5, &second); // not there: nothing happens
    slots.Clear();
    EXPECT_EQ(slots.Find(5, [](const TEntry&) { return true; }), nullptr);
}

} // namespace
} // namespace tq
