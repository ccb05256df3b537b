#pragma once
// The keys of mounted hive files, held in memory as the store shows them. Nodes live as
// long as their tree (a deleted key keeps its node, marked, so that a handle to it fails
// cleanly instead of pointing at freed memory).

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/RegistryTypes.h"

namespace tq {

struct HiveNode {
    struct Value {
        std::string name;
        std::uint32_t type = kRegNone;
        RegBytes data;
    };

    std::string name;
    std::vector<HiveNode*> kids; // sorted ignoring case, as Windows lists them
    // Links found by name and never listed (CurrentControlSet, a user's Software\Classes):
    // a walk reads every key once, under the name the hive file gives it.
    std::vector<std::pair<std::string, HiveNode*>> links;
    std::vector<Value> values; // the hive file's order
    std::uint64_t lastWrite = 0;
    HiveNode* parent = nullptr;
    int hive = -1; // index of the hive file holding the key; -1 for the store's own roots
    bool deleted = false;
    // Where the next search of a value by name starts: a walk reads the values one after
    // the other, each by name, so keys with thousands of values stay linear.
    std::atomic<std::uint32_t> valueHint{0};

    // The subkey or link of that name (ignoring case), or null.
    HiveNode* Find(std::string_view kidName) const;
    // Inserts a new subkey in order.
    void Insert(HiveNode* kid);
    void Remove(const HiveNode* kid);
    Value* FindValue(std::string_view valueName);
    // The key's path below its hive's root (empty for the root itself).
    std::vector<std::string> PathInHive() const;
    // The key's whole path from its root key's name.
    std::string FullPath() const;
};

class HiveTree {
public:
    HiveNode* NewNode(std::string name, int hive) {
        HiveNode& node = nodes_.emplace_back();
        node.name = std::move(name);
        node.hive = hive;
        return &node;
    }

private:
    std::deque<HiveNode> nodes_;
};

// Windows' file time now.
std::uint64_t HiveNowFileTime();

} // namespace tq
