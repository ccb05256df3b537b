#include "files/FastCache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "files/FileExistence.h"
#include "platform/CaseFold.h"

namespace tq {

TFastCache::TFastCache(int32_t capacity) : capacity_(capacity) {}

TFastCache::~TFastCache() {
    Clear();
}

uint64_t TFastCache::HashOf(std::string_view key) {
    return HashIgnoreAsciiCase{}(key);
}

TFastCache::TTreeNode* TFastCache::Find(std::string_view key, uint64_t hash) const {
    // The same node a walk down the tree would reach: keys are unique ignoring ASCII case.
    return index_.Find(
        hash, [key](const TTreeNode& node) { return EqualsIgnoreAsciiCase(node.Data.Key, key); });
}

void TFastCache::CountHit(TTreeNode* node) {
    ++node->Data.Hits;
    ++totalHits_;
    RecomputeAverage();
}

void TFastCache::RecomputeAverage() {
    averageHits_ =
        count_ > 0 ? static_cast<int32_t>((int64_t{totalHits_} + count_ - 1) / count_) : 0;
}

bool TFastCache::Lookup(std::string_view key, TDataItem& item) {
    TTreeNode* node = Find(key, HashOf(key));
    if (node == nullptr) {
        item.NotFound = true;
        return false;
    }
    CountHit(node);
    item = node->Data;
    item.NotFound = false;
    return true;
}

const TAnalyzerResult* TFastCache::LookupResult(std::string_view key) {
    TTreeNode* node = Find(key, HashOf(key));
    if (node == nullptr) return nullptr;
    CountHit(node);
    return &node->Data.AnalyzerResult;
}

void TFastCache::Add(const TDataItem& item) {
    const int32_t hits = item.Hits < 1 ? 1 : item.Hits;
    const uint64_t hash = HashOf(item.Key);
    if (TTreeNode* existing = Find(item.Key, hash)) {
        CountHit(existing); // as a look-up would
        return;
    }
    TTreeNode* node = TakeNode();
    node->Hash = hash;
    node->Data = item;
    node->Data.Hits = hits;
    node->Data.NotFound = false;
    Insert(node);
}

void TFastCache::Add(std::string_view key, const TAnalyzerResult& result) {
    const uint64_t hash = HashOf(key);
    if (TTreeNode* existing = Find(key, hash)) {
        CountHit(existing);
        return;
    }
    TTreeNode* node = TakeNode();
    node->Hash = hash;
    node->Data.Key.assign(key);
    node->Data.AnalyzerResult = result;
    node->Data.Hits = 1;
    node->Data.NotFound = false;
    Insert(node);
}

TFastCache::TTreeNode* TFastCache::TakeNode() {
    if (spare_.empty()) return new TTreeNode;
    TTreeNode* node = spare_.back();
    spare_.pop_back();
    node->Left = node->Right = node->Parent = nullptr;
    return node;
}

void TFastCache::Insert(TTreeNode* node) {
    if (count_ >= capacity_) Prune(8, (count_ + 1) / 2);
    totalHits_ += node->Data.Hits;
    ++count_;
    RecomputeAverage();

    // Down the tree as CompareTextAscii (CompareIgnoreAsciiCase) orders it. Every key below a node
    // lies between the nearest keys the walk passed on its right and on its left, so it shares with
    // the new key at least the shorter of their common beginnings with it: the comparison starts
    // there (the keys are paths that mostly begin alike).
    const std::string& key = node->Data.Key;
    TTreeNode** link = &root_;
    TTreeNode* parent = nullptr;
    size_t commonBelow = 0; // with the nearest key passed that is lower than the new one
    size_t commonAbove = 0; // with the nearest key passed that is not lower
    while (*link != nullptr) {
        parent = *link;
        size_t common = 0;
        if (CompareIgnoreAsciiCaseFrom(key, parent->Data.Key, std::min(commonBelow, commonAbove),
                                       common) > 0) {
            commonBelow = common;
            link = &parent->Right;
        } else {
            commonAbove = common;
            link = &parent->Left;
        }
    }
    node->Parent = parent;
    *link = node;
    index_.Add(node->Hash, node);
}

// Removes one node from the tree. A node with two children takes over the entry of its
// in-order predecessor, whose own node (with at most a left child) is unlinked instead;
// the entries end up where swapping the nodes would have put them.
void TFastCache::Unlink(TTreeNode* node) {
    index_.Remove(node->Hash, node);
    if (node->Left != nullptr && node->Right != nullptr) {
        TTreeNode* predecessor = node->Left;
        while (predecessor->Right != nullptr)
            predecessor = predecessor->Right;
        index_.Move(predecessor->Hash, predecessor, node);
        std::swap(node->Data, predecessor->Data);
        std::swap(node->Hash, predecessor->Hash);
        node = predecessor;
    }
    TTreeNode* child = node->Left != nullptr ? node->Left : node->Right;
    if (child != nullptr) child->Parent = node->Parent;
    if (node->Parent == nullptr)
        root_ = child;
    else if (node->Parent->Left == node)
        node->Parent->Left = child;
    else
        node->Parent->Right = child;
    spare_.push_back(node);
}

// Evicts `target` entries: post-order walks remove every entry hit less often than a share
// of the average, the share rising by a tenth after each walk that did not remove enough.
void TFastCache::Prune(int factorTenths, int32_t target) {
    if (target <= 0) return;
    int32_t removed = 0;
    struct Frame {
        TTreeNode* node;
        int stage; // 0: left subtree next, 1: right subtree next, 2: the node itself
    };
    std::vector<Frame> stack;
    for (int factor = factorTenths; root_ != nullptr; ++factor) {
        const int64_t threshold = (int64_t{averageHits_} * factor + 9) / 10;
        stack.assign(1, Frame{root_, 0});
        while (!stack.empty()) {
            Frame& top = stack.back();
            if (top.stage == 0) {
                top.stage = 1;
                if (top.node->Left != nullptr) stack.push_back({top.node->Left, 0});
            } else if (top.stage == 1) {
                top.stage = 2;
                if (top.node->Right != nullptr) stack.push_back({top.node->Right, 0});
            } else {
                TTreeNode* node = top.node;
                stack.pop_back();
                if (node->Data.Hits < threshold) {
                    totalHits_ -= node->Data.Hits;
                    --count_;
                    RecomputeAverage();
                    Unlink(node);
                    if (++removed == target) return;
                }
            }
        }
    }
}

std::vector<std::string> TFastCache::KeysInPreOrder() const {
    std::vector<std::string> keys;
    std::vector<const TTreeNode*> pending;
    if (root_ != nullptr) pending.push_back(root_);
    while (!pending.empty()) {
        const TTreeNode* node = pending.back();
        pending.pop_back();
        keys.push_back(node->Data.Key);
        if (node->Right != nullptr) pending.push_back(node->Right);
        if (node->Left != nullptr) pending.push_back(node->Left);
    }
    return keys;
}

void TFastCache::Clear() {
    std::vector<TTreeNode*> pending;
    if (root_ != nullptr) pending.push_back(root_);
    while (!pending.empty()) {
        TTreeNode* node = pending.back();
        pending.pop_back();
        if (node->Left != nullptr) pending.push_back(node->Left);
        if (node->Right != nullptr) pending.push_back(node->Right);
        delete node;
    }
    for (TTreeNode* node : spare_)
        delete node;
    spare_.clear();
    root_ = nullptr;
    index_.Clear();
    count_ = 0;
    totalHits_ = 0;
    averageHits_ = 0;
}

} // namespace tq
