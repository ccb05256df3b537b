/*
 * Implements lookup, ordering and path building for HiveNode trees whose nodes HiveTree owns.
 * Subkeys stay sorted case-insensitively, so Insert and Find share one binary-search order through
 * Less. Find checks links first and then the sorted kids. FindValue scans values in a circle from
 * the last hit.
 */
#include "registry/hive/HiveTree.h"

#include <algorithm>
#include <chrono>

#include "platform/CaseFold.h"

namespace tq {

namespace {

bool Less(const HiveNode* a, std::string_view b) {
    return CompareIgnoreCase(a->name, b) < 0;
}

} // namespace

HiveNode* HiveNode::Find(std::string_view kidName) const {
    for (const auto& [linkName, target] : links)
        if (EqualsIgnoreCase(linkName, kidName)) return target;
    // The binary search only works while kids stay in Less order, which Insert keeps.
    auto it = std::lower_bound(kids.begin(), kids.end(), kidName, Less);
    return (it != kids.end() && EqualsIgnoreCase((*it)->name, kidName)) ? *it : nullptr;
}

void HiveNode::Insert(HiveNode* kid) {
    kid->parent = this;
    kids.insert(std::lower_bound(kids.begin(), kids.end(), kid->name, Less), kid);
}

void HiveNode::Remove(const HiveNode* kid) {
    // The kid must be in kids: std::find otherwise returns end(), and erasing end() is undefined.
    kids.erase(std::find(kids.begin(), kids.end(), kid));
}

HiveNode::Value* HiveNode::FindValue(std::string_view valueName) {
    const size_t count = values.size();
    size_t at = valueHint.load(std::memory_order_relaxed);
    // Wraps so that each value is tested once; with hint 3 of 5 values, it tests 3, 4, 0, 1, 2.
    for (size_t step = 0; step < count; ++step, ++at) {
        if (at >= count) at = 0;
        if (EqualsIgnoreCase(values[at].name, valueName)) {
            valueHint.store(static_cast<std::uint32_t>(at), std::memory_order_relaxed);
            return &values[at];
        }
    }
    return nullptr;
}

std::vector<std::string> HiveNode::PathInHive() const {
    std::vector<std::string> path;
    // Stops below the first ancestor of another hive, so a hive's root yields an empty path.
    for (const HiveNode* node = this; node->parent && node->parent->hive == hive;
         node = node->parent)
        path.push_back(node->name);
    std::reverse(path.begin(), path.end());
    return path;
}

std::string HiveNode::FullPath() const {
    std::string path = name;
    for (const HiveNode* node = parent; node; node = node->parent)
        path = node->name + "\\" + path;
    return path;
}

std::uint64_t HiveNowFileTime() {
    using namespace std::chrono;
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // Converts to 100-nanosecond ticks, then adds the span from 1601 to 1970 in those ticks.
    return static_cast<std::uint64_t>(since1970 / 100) + 116444736000000000ull;
}

} // namespace tq
