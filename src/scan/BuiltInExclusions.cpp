#include "scan/BuiltInExclusions.h"

#include "files/CaseFold.h"
#include "scan/FilterTables.h"

namespace tq {
namespace {

using namespace filter_tables;

// Text search as the rules mean it: ignoring ASCII case, an empty needle never found.
bool Contains(std::string_view hay, std::string_view needle) {
    return !needle.empty() && FindIgnoreAsciiCase(hay, needle) != std::string_view::npos;
}

bool ContainsExactCase(std::string_view hay, std::string_view needle) {
    return !needle.empty() && hay.find(needle) != std::string_view::npos;
}

bool ContainsAny(std::string_view hay, std::span<const std::string_view> needles) {
    for (std::string_view n : needles)
        if (Contains(hay, n)) return true;
    return false;
}

bool EqualsAny(std::string_view text, std::span<const std::string_view> candidates) {
    for (std::string_view c : candidates)
        if (EqualsIgnoreAsciiCase(text, c)) return true;
    return false;
}

std::string_view WithoutTrailingBackslash(std::string_view text) {
    if (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    return text;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32)
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

void AppendLower(std::string& out, std::string_view text) {
    for (char c : text)
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

struct TRuleTexts {
    std::string_view Key, Entry, Data;
    std::string Full, EntryData;

    std::string_view Field(TField field) const {
        switch (field) {
        case TField::Key:
            return Key;
        case TField::Entry:
            return Entry;
        case TField::Data:
            return Data;
        case TField::Full:
            return Full;
        case TField::EntryData:
            return EntryData;
        }
        return {};
    }
};

bool ClauseHolds(const TRuleTexts& t, const TClause& clause) {
    std::string_view text = t.Field(clause.Field);
    switch (clause.Match) {
    case TMatch::Contains:
        return Contains(text, clause.Text);
    case TMatch::Equals:
        return EqualsIgnoreAsciiCase(text, clause.Text);
    case TMatch::ExactEquals:
        return text == clause.Text;
    }
    return false;
}

// Every group of the rule must hold; clauses of one group (adjacent) are alternatives.
bool CombinedRuleHolds(const TRuleTexts& t, std::span<const TClause> rule) {
    size_t i = 0;
    while (i < rule.size()) {
        int group = rule[i].Group;
        bool holds = false;
        for (; i < rule.size() && rule[i].Group == group; ++i)
            if (!holds && ClauseHolds(t, rule[i])) holds = true;
        if (!holds) return false;
    }
    return !rule.empty();
}

bool MatchesProtectedList(std::string_view key) {
    return ContainsAny(key, ProtectedKeyContains()) || EqualsAny(key, ProtectedKeyEquals());
}

constexpr std::string_view kMachineClasses = "HKEY_LOCAL_MACHINE\\Software\\Classes";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";

} // namespace

bool IsProtectedSystemKey(std::string_view key) {
    key = WithoutTrailingBackslash(key);
    if (key.size() <= 2) return false;
    // A root key itself is never an item to remove.
    if (key.find('\\') == std::string_view::npos) return true;
    if (MatchesProtectedList(key)) return true;
    // HKEY_CLASSES_ROOT shows HKEY_LOCAL_MACHINE\Software\Classes: protect both spellings.
    if (key.size() >= kMachineClasses.size() &&
        EqualsIgnoreAsciiCase(key.substr(0, kMachineClasses.size()), kMachineClasses) &&
        (key.size() == kMachineClasses.size() || key[kMachineClasses.size()] == '\\')) {
        std::string alias(kClassesRoot);
        alias += key.substr(kMachineClasses.size());
        if (alias == kClassesRoot) return true;
        return MatchesProtectedList(alias);
    }
    return false;
}

bool IsNotBuiltInExclusion(std::string_view key, std::string_view entry, std::string_view data) {
    TRuleTexts t;
    t.Key = WithoutTrailingBackslash(key);
    t.Entry = entry;
    t.Data = data;
    t.EntryData.reserve(entry.size() + data.size() + 3);
    t.EntryData.append(entry).append(" : ").append(data);
    t.Full.reserve(t.Key.size() + 1 + t.EntryData.size());
    t.Full.append(t.Key).append("\\").append(t.EntryData);

    if (EqualsAny(t.Key, Rule1KeyEquals())) return false;
    if (ContainsAny(t.Key, Rule2KeyContains())) return false;
    if (ContainsAny(t.Full, Rule3FullContains())) return false;
    for (std::string_view text : Rule3FullContainsExactCase())
        if (ContainsExactCase(t.Full, text)) return false;
    if (ContainsAny(t.EntryData, Rule4EntryDataContains())) return false;
    if (ContainsAny(t.Entry, Rule5EntryContains())) return false;
    if (EqualsAny(t.Entry, Rule6EntryEquals())) return false;
    for (std::span<const TClause> rule : Rule7Combined())
        if (CombinedRuleHolds(t, rule)) return false;

    if (IsProtectedSystemKey(t.Key)) return false;
    if (EqualsAny(t.Key, ClassKeyEquals()) || ContainsAny(t.Key, ClassKeyContains())) return false;
    return true;
}

std::string MatchExactIgnoreRules(const std::vector<std::string>& ignoreList, std::string_view key,
                                  std::string_view entry, std::string_view keyEntryText,
                                  const std::function<bool()>& stop) {
    constexpr std::string_view kPrefix = "ravur:";
    std::string target;
    bool built = false;
    for (const std::string& line : ignoreList) {
        if (stop && stop()) return {};
        if (line.size() < kPrefix.size() ||
            !EqualsIgnoreAsciiCase(std::string_view(line).substr(0, kPrefix.size()), kPrefix))
            continue;
        if (!built) {
            std::string_view e = Trimmed(entry);
            if (!keyEntryText.empty() && EqualsIgnoreAsciiCase(entry, keyEntryText)) e = {};
            AppendLower(target, Trimmed(key));
            target += '\\';
            AppendLower(target, e);
            built = true;
        }
        std::string_view named = std::string_view(line).substr(kPrefix.size());
        if (named == target) return std::string(named);
    }
    return {};
}

std::string MatchExtraRules(const std::vector<std::string>& rules, std::string_view key,
                            std::string_view entry, std::string_view data) {
    for (const std::string& rule : rules) {
        std::string_view line = rule;
        if (line.starts_with("::")) {
            std::string_view text = line.substr(2);
            if (Contains(key, text) || Contains(entry, text) || Contains(data, text))
                return std::string(key);
            continue;
        }
        size_t open = line.find('[');
        if (open == std::string_view::npos) continue;
        size_t close = line.find(']', open);
        if (close == std::string_view::npos) continue;
        std::string_view name = line.substr(open + 1, close - open - 1);
        std::string_view value;
        size_t equals = line.find('=', close);
        if (equals != std::string_view::npos) value = line.substr(close + 1, equals - close - 1);
        bool keyMatches = !name.empty() && (EqualsIgnoreAsciiCase(key, name) ||
                                            Contains(key, name) || Contains(name, key));
        if (!keyMatches) continue;
        if (!value.empty() && !EqualsIgnoreAsciiCase(entry, value)) continue;
        return std::string(name);
    }
    return {};
}

} // namespace tq
