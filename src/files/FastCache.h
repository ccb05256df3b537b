#pragma once
// A bounded map from an analysed registry text to its analyser result. The scanner meets
// the same data strings under many keys; this keeps the results of the ones hit most often.
// When full, about half of the entries go at once, those hit least often first.
//
// The entries form an unbalanced binary search tree ordered by CompareTextAscii; the order
// in which a prune visits them (post-order) decides which of equally hit entries go. Every
// walk is iterative, so a degenerate tree (sorted insertions) cannot exhaust the stack.
// One cache belongs to one scanner thread; no locking.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/AnalyzerResult.h"
#include "files/HashSlots.h"

namespace tq {

class TFastCache {
public:
    struct TDataItem {
        std::string Key;
        TAnalyzerResult AnalyzerResult;
        int32_t Hits = 0;      // how often added or found; at least 1 once stored
        bool NotFound = false; // set by Lookup when the key is absent
    };

    explicit TFastCache(int32_t capacity);
    ~TFastCache();
    TFastCache(const TFastCache&) = delete;
    TFastCache& operator=(const TFastCache&) = delete;

    // Present (keys equal ignoring ASCII case): counts one hit and copies the entry into
    // item (NotFound false); returns true. Absent: only item.NotFound is set; returns false.
    bool Lookup(std::string_view key, TDataItem& item);
    // Lookup without the copy: the stored result (valid until the next change of the
    // cache), or nullptr when absent. Counts the hit the same way.
    const TAnalyzerResult* LookupResult(std::string_view key);
    // Stores a copy unless the key is present (then the existing entry gains one hit and
    // keeps its result). A full cache is pruned first.
    void Add(const TDataItem& item);
    // The same for a key and a result with Hits 0: nothing is copied when the key is present.
    void Add(std::string_view key, const TAnalyzerResult& result);
    // Releases every entry.
    void Clear();

    int32_t Count() const { return count_; }
    int32_t TotalHits() const { return totalHits_; }
    int32_t AverageHits() const { return averageHits_; }
    int32_t Capacity() const { return capacity_; }
    // The keys root first, each before its left and then its right subtree: the shape the
    // insertions and prunes gave the tree, which decides what the next prune removes.
    std::vector<std::string> KeysInPreOrder() const;

private:
    struct TTreeNode {
        TTreeNode* Left = nullptr;
        TTreeNode* Right = nullptr;
        TTreeNode* Parent = nullptr;
        uint64_t Hash = 0; // of Data.Key, ignoring ASCII case
        TDataItem Data;
    };

    static uint64_t HashOf(std::string_view key);
    TTreeNode* Find(std::string_view key, uint64_t hash) const;
    // A node off the spare list (its texts keep their room), or a new one; unlinked.
    TTreeNode* TakeNode();
    void Insert(TTreeNode* node);
    void CountHit(TTreeNode* node);
    void Prune(int factorTenths, int32_t target);
    void Unlink(TTreeNode* node);
    void RecomputeAverage();

    TTreeNode* root_ = nullptr;
    // Nodes of pruned entries, for the entries after them: a full cache prunes 250 and
    // then adds 250, so no node or text is allocated again.
    std::vector<TTreeNode*> spare_;
    // Every entry by its key, for look-ups in constant time; the tree alone decides the
    // order of insertion points and of pruning.
    THashSlots<TTreeNode> index_;
    int32_t count_ = 0;
    int32_t totalHits_ = 0;
    int32_t averageHits_ = 0;
    int32_t capacity_ = 0;
};

} // namespace tq
