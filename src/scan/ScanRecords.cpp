#include "scan/ScanRecords.h"

#include "platform/CaseFold.h"

namespace tq {

std::string FindingIdentity(const TNewItem& item) {
    // Joined in one buffer: asked on the main thread for every row a scanner hands over.
    std::string joined;
    joined.reserve(item.DisplayKey.size() + item.Entry.size() + item.Problem.size() +
                   item.Key.size() + item.ExactKey.size() + item.ExactEntry.size() + 10);
    joined.append(item.DisplayKey).append("|||").append(item.Entry).append("|");
    joined.append(item.Problem).append("|").append(item.Key).append("|");
    joined.append(item.ExactKey).push_back('\0');
    joined.append(item.ExactEntry).append(item.WholeKey ? "|k" : "|v");
    return FoldCase(joined);
}

std::string ItemIdentity(const TNewItem& item) {
    std::string joined = FoldCase(item.ExactKey);
    if (item.WholeKey) return joined;
    joined.push_back('\0');
    joined.append(FoldCase(item.ExactEntry));
    return joined;
}

} // namespace tq
