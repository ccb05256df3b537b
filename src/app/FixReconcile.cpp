#include "app/FixReconcile.h"

#include "platform/CaseFold.h"
#include "registry/FastRegistry.h"

namespace tq {
namespace {

// Is key the same as one of the fixed keys or below one (names compared as the registry
// does)?
bool AtOrBelow(const std::string& key, const std::vector<std::string>& foldedKeys) {
    const std::string folded = FoldCase(key);
    for (const std::string& fixed : foldedKeys) {
        if (folded.size() < fixed.size() || folded.compare(0, fixed.size(), fixed) != 0) continue;
        if (folded.size() == fixed.size() || folded[fixed.size()] == '\\') return true;
    }
    return false;
}

bool ItemExists(const TNewItem& item) {
    TFastRegistry registry;
    if (!registry.OpenExactKey(item.ExactKey, true)) return false;
    if (item.WholeKey) return true;
    // "@" is the default value's shown name to the registry class: a value really named so
    // is looked for among the names.
    if (item.ExactEntry != "@") return registry.ValueExists(item.ExactEntry);
    std::vector<std::string> names;
    registry.GetValueNames(names);
    for (const std::string& name : names)
        if (name == item.ExactEntry) return true;
    return false;
}

} // namespace

std::vector<const TListItemEx*> ListedRowsNowGone(const TResultListModel& model,
                                                  const std::vector<std::string>& fixedKeys) {
    std::vector<std::string> folded;
    folded.reserve(fixedKeys.size());
    for (const std::string& key : fixedKeys)
        if (!key.empty()) folded.push_back(FoldCase(key));
    std::vector<const TListItemEx*> gone;
    if (folded.empty()) return gone;
    for (size_t index = 0; index < model.ItemCount(); ++index) {
        const TNewItem* finding = model.Finding(index);
        if (!finding || finding->ExactKey.empty() || !AtOrBelow(finding->ExactKey, folded))
            continue;
        if (!ItemExists(*finding)) gone.push_back(&model.Item(index));
    }
    return gone;
}

} // namespace tq
