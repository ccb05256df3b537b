#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/FastCache.h"
#include "files/FileExistence.h"

namespace tq {
namespace {

TFastCache::TDataItem Item(const std::string& key, const std::string& detail = {}) {
    TFastCache::TDataItem item;
    item.Key = key;
    item.AnalyzerResult.Detail = detail.empty() ? key : detail;
    item.AnalyzerResult.Status = asMissing;
    return item;
}

std::string Key(int i) {
    return "C:\\Path\\" + std::to_string(100000 + i);
}

TEST(FastCache, LookupInEmptyCacheOnlySetsNotFound) {
    TFastCache cache(500);
    TFastCache::TDataItem out;
    out.Key = "caller's";
    out.Hits = 7;
    EXPECT_FALSE(cache.Lookup("x", out));
    EXPECT_TRUE(out.NotFound);
    EXPECT_EQ(out.Key, "caller's");
    EXPECT_EQ(out.Hits, 7);
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.TotalHits(), 0);
}

TEST(FastCache, AddThenLookupIgnoringAsciiCase) {
    TFastCache cache(500);
    cache.Add(Item("C:\\Prog\\a.exe", "first"));
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.TotalHits(), 1);

    // Present in another case: one more hit, the first result stays.
    cache.Add(Item("c:\\PROG\\A.EXE", "second"));
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_EQ(cache.TotalHits(), 2);

    TFastCache::TDataItem out;
    out.NotFound = true;
    ASSERT_TRUE(cache.Lookup("C:\\prog\\a.exe", out));
    EXPECT_FALSE(out.NotFound);
    EXPECT_EQ(out.AnalyzerResult.Detail, "first");
    EXPECT_EQ(out.AnalyzerResult.Status, 2);
    EXPECT_EQ(out.Hits, 3);
    EXPECT_EQ(cache.TotalHits(), 3);

    // Non-ASCII letters do not fold.
    EXPECT_FALSE(cache.Lookup("C:\\PROG\\A.EXE\xC3\xA4", out));
}

TEST(FastCache, AverageHitsRoundsUp) {
    TFastCache cache(500);
    cache.Add(Item("a"));
    cache.Add(Item("b"));
    TFastCache::TDataItem twice = Item("c");
    twice.Hits = 2;
    cache.Add(twice);
    EXPECT_EQ(cache.TotalHits(), 4);
    EXPECT_EQ(cache.AverageHits(), 2); // 4 / 3 rounded up
}

TEST(FastCache, FullCachePrunesHalfBeforeStoring) {
    TFastCache cache(500);
    for (int i = 0; i < 500; ++i)
        cache.Add(Item(Key(i)));
    EXPECT_EQ(cache.Count(), 500);
    cache.Add(Item(Key(500)));
    EXPECT_EQ(cache.Count(), 251);
    TFastCache::TDataItem out;
    EXPECT_TRUE(cache.Lookup(Key(500), out));
}

TEST(FastCache, PruningKeepsOftenHitEntries) {
    TFastCache cache(500);
    // Inserted in sorted order: the tree degenerates into a 500-deep list.
    for (int i = 0; i < 500; ++i)
        cache.Add(Item(Key(i)));
    TFastCache::TDataItem out;
    for (int i = 0; i < 500; i += 10)
        for (int n = 0; n < 3; ++n)
            ASSERT_TRUE(cache.Lookup(Key(i), out));
    cache.Add(Item("new"));
    EXPECT_EQ(cache.Count(), 251);
    for (int i = 0; i < 500; i += 10)
        EXPECT_TRUE(cache.Lookup(Key(i), out)) << i;
    int kept = 0;
    for (int i = 0; i < 500; ++i)
        kept += cache.Lookup(Key(i), out) ? 1 : 0;
    EXPECT_EQ(kept, 250);
}

TEST(FastCache, EqualHitsGoInPostOrder) {
    // Keys 0..9 inserted in order form a right-leaning chain; post-order visits the deepest
    // (highest) key first, so with equal hits the highest keys go.
    TFastCache cache(10);
    for (int i = 0; i < 10; ++i)
        cache.Add(Item(Key(i)));
    cache.Add(Item(Key(10)));
    EXPECT_EQ(cache.Count(), 6);
    TFastCache::TDataItem out;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(cache.Lookup(Key(i), out)) << i;
    for (int i = 5; i < 10; ++i)
        EXPECT_FALSE(cache.Lookup(Key(i), out)) << i;
}

TEST(FastCache, PruningRemovesNodesWithTwoChildren) {
    // A balanced shape: the inner nodes 1, 3 and 5 have two children each and are the
    // rarely hit ones, so they are removed while their children stay.
    TFastCache cache(7);
    for (int i : {3, 1, 5, 0, 2, 4, 6})
        cache.Add(Item(Key(i)));
    TFastCache::TDataItem out;
    for (int i : {0, 2, 4, 6})
        for (int n = 0; n < 5; ++n)
            cache.Lookup(Key(i), out);
    cache.Add(Item(Key(7)));
    EXPECT_EQ(cache.Count(), 4);
    // 1, 5 and 3 go in the first walk; the fourth is the first leaf of the next walk.
    const bool expected[] = {false, false, true, false, true, false, true, true};
    for (int i = 0; i <= 7; ++i)
        EXPECT_EQ(cache.Lookup(Key(i), out), expected[i]) << i;
}

TEST(FastCache, ClearEmptiesTheCache) {
    TFastCache cache(500);
    for (int i = 0; i < 300; ++i)
        cache.Add(Item(Key(i)));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(cache.TotalHits(), 0);
    EXPECT_EQ(cache.AverageHits(), 0);
    TFastCache::TDataItem out;
    EXPECT_FALSE(cache.Lookup(Key(1), out));
    cache.Add(Item(Key(1)));
    EXPECT_TRUE(cache.Lookup(Key(1), out));
}

TEST(FastCache, LongRunStaysWithinCapacity) {
    TFastCache cache(500);
    TFastCache::TDataItem out;
    for (int i = 0; i < 5000; ++i) {
        cache.Add(Item(Key(i)));
        if (i % 7 == 0) cache.Lookup(Key(0), out);
        ASSERT_LE(cache.Count(), 500);
    }
    EXPECT_TRUE(cache.Lookup(Key(0), out)); // the entry used all along survived
}

// The tree the plain rule builds: from the root, right while the key compares higher, else
// left; the cache must give the same shape however it shortens its comparisons.
struct TModelNode {
    std::string Key;
    std::unique_ptr<TModelNode> Left, Right;
};

void ModelInsert(std::unique_ptr<TModelNode>& root, const std::string& key) {
    std::unique_ptr<TModelNode>* link = &root;
    while (*link)
        link = CompareTextAscii(key, (*link)->Key) > 0 ? &(*link)->Right : &(*link)->Left;
    *link = std::make_unique<TModelNode>();
    (*link)->Key = key;
}

void ModelPreOrder(const TModelNode* node, std::vector<std::string>& keys) {
    if (node == nullptr) return;
    keys.push_back(node->Key);
    ModelPreOrder(node->Left.get(), keys);
    ModelPreOrder(node->Right.get(), keys);
}

TEST(FastCache, TreeShapeOfPathsThatBeginAlike) {
    // Paths sharing long beginnings in mixed letter case, differing early, late, in length,
    // and at the folded letters themselves ("_" lies between the capitals and the small ones).
    const std::vector<std::string> stems = {"C:\\Program Files\\Vendor\\App\\",
                                            "c:\\PROGRAM FILES\\vendor\\app\\",
                                            "C:\\Program Files\\Vendor\\",
                                            "C:\\Program Files (x86)\\Vendor\\",
                                            "C:\\Windows\\System32\\",
                                            "C:\\Windows\\",
                                            "D:\\"};
    const std::vector<std::string> names = {"a.dll", "B.DLL", "b.dll|File1", "_x.exe",
                                            "Z",     "",      "app.exe,0",   "App.exe /s",
                                            "a",     "ab",    "abc"};
    std::mt19937 random(20261214);
    for (int round = 0; round < 20; ++round) {
        TFastCache cache(1000);
        std::unique_ptr<TModelNode> model;
        for (int i = 0; i < 300; ++i) {
            std::string key = stems[random() % stems.size()] + names[random() % names.size()];
            if (random() % 3 == 0) key += std::to_string(random() % 50);
            TFastCache::TDataItem out;
            if (cache.Lookup(key, out)) continue; // present in some letter case
            cache.Add(Item(key));
            ModelInsert(model, key);
        }
        std::vector<std::string> expected;
        ModelPreOrder(model.get(), expected);
        ASSERT_EQ(cache.KeysInPreOrder(), expected) << "round " << round;
    }
}

} // namespace
} // namespace tq
