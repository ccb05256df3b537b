#include "scan/BuiltInExclusions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "platform/CaseFold.h"
#include "scan/FilterTables.h"

namespace tq {
namespace {

using namespace filter_tables;

// Text search as the rules mean it: ignoring case, an empty needle never found.
bool Contains(std::string_view hay, std::string_view needle) {
    return !needle.empty() && FindIgnoreCase(hay, needle) != std::string_view::npos;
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
    const size_t at = out.size();
    out.resize(at + text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        out[at + i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
}

std::string Lower(std::string_view text) {
    std::string out;
    AppendLower(out, text);
    return out;
}

// The pairs of neighbouring bytes of a text, as a small Bloom filter: a needle whose first
// pairs are not all in it cannot occur in the text (nor in any part of it), so most of the rule
// searches over an item end without reading it.
class TPairFilter {
public:
    void Fill(std::string_view text) {
        bits_.fill(0);
        for (size_t i = 0; i + 1 < text.size(); ++i)
            Set(Slot(text[i], text[i + 1]));
    }
    // The slots of a needle's pairs, worked out once per rule text: last pair first, each
    // slot once. Rule texts begin like the keys they are searched in ("software\\..."),
    // so their ends tell sooner that they are not there.
    static std::vector<uint16_t> SlotsOf(std::string_view needle) {
        std::vector<uint16_t> slots;
        for (size_t i = needle.size(); i >= 2; --i) {
            const auto slot = static_cast<uint16_t>(Slot(needle[i - 2], needle[i - 1]));
            if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
        }
        return slots;
    }
    bool MayContain(const std::vector<uint16_t>& slots) const {
        for (const unsigned slot : slots)
            if (((bits_[slot / 64] >> (slot % 64)) & 1u) == 0) return false;
        return true;
    }

private:
    static unsigned Slot(char a, char b) {
        const unsigned pair = static_cast<unsigned char>(a) * 256u + static_cast<unsigned char>(b);
        return (pair * 40503u >> 4) % 2048u;
    }
    void Set(unsigned slot) { bits_[slot / 64] |= uint64_t{1} << (slot % 64); }
    std::array<uint64_t, 32> bits_{};
};

// A rule text with the pair-filter slots of its lowered form.
struct TNeedle {
    explicit TNeedle(std::string text)
        : Text(std::move(text)), Slots(TPairFilter::SlotsOf(Lower(Text))) {}
    std::string Text;
    std::vector<uint16_t> Slots;
};

// A rule table lower-cased once: every case-ignoring test is then a plain search over
// texts lower-cased once per item (most items pass every rule, so all tables are read).
class TLoweredTable {
public:
    explicit TLoweredTable(std::span<const std::string_view> table) {
        for (std::string_view text : table)
            texts_.emplace_back(Lower(text));
    }
    // The same, for a hay that is part of the text the filter was filled from.
    bool FoundIn(std::string_view loweredHay, const TPairFilter& filter) const {
        for (const TNeedle& needle : texts_)
            if (!needle.Text.empty() && filter.MayContain(needle.Slots) &&
                loweredHay.find(needle.Text) != std::string_view::npos)
                return true;
        return false;
    }
    bool Equals(std::string_view loweredText) const {
        for (const TNeedle& needle : texts_)
            if (loweredText == needle.Text) return true;
        return false;
    }

private:
    std::vector<TNeedle> texts_;
};

struct TLoweredClause {
    int Group;
    TField Field;
    TMatch Match;
    TNeedle Text; // lower-cased unless Match is ExactEquals
};

struct TRuleSet {
    TLoweredTable Rule1{Rule1KeyEquals()};
    TLoweredTable Rule2{Rule2KeyContains()};
    TLoweredTable Rule3{Rule3FullContains()};
    TLoweredTable Rule4{Rule4EntryDataContains()};
    TLoweredTable Rule5{Rule5EntryContains()};
    TLoweredTable Rule6{Rule6EntryEquals()};
    TLoweredTable ProtectedContains{ProtectedKeyContains()};
    TLoweredTable ProtectedEquals{ProtectedKeyEquals()};
    TLoweredTable ClassEquals{ClassKeyEquals()};
    TLoweredTable ClassContains{ClassKeyContains()};
    std::vector<std::vector<TLoweredClause>> Rule7;
    // Rule 3's exact-case texts, with the slots of their lowered form for the pair filter
    // over the lowered item.
    std::vector<TNeedle> Rule3Exact;

    TRuleSet() {
        for (std::string_view text : Rule3FullContainsExactCase())
            Rule3Exact.emplace_back(std::string(text));
        for (std::span<const TClause> rule : Rule7Combined()) {
            std::vector<TLoweredClause>& lowered = Rule7.emplace_back();
            for (const TClause& c : rule)
                lowered.push_back({c.Group, c.Field, c.Match,
                                   TNeedle(c.Match == TMatch::ExactEquals ? std::string(c.Text)
                                                                          : Lower(c.Text))});
        }
    }
};

const TRuleSet& Rules() {
    static const TRuleSet rules;
    return rules;
}

// The texts of one item, as given and lower-cased. Every lowered text is a part of
// LowFull ("key\\entry : data"), which is lowered byte by byte.
struct TRuleTexts {
    std::string_view Key, Entry, Data;
    std::string Full;
    std::string LowFull;
    std::string_view LowKey, LowEntry, LowData, LowEntryData;
    TPairFilter Pairs; // of LowFull, which holds every other lowered text

    TRuleTexts(std::string_view key, std::string_view entry, std::string_view data)
        : Key(key), Entry(entry), Data(data) {
        Full.reserve(key.size() + entry.size() + data.size() + 4);
        Full.append(key).append("\\").append(entry).append(" : ").append(data);
        LowFull = Lower(Full);
        const std::string_view low = LowFull;
        LowKey = low.substr(0, key.size());
        LowEntryData = low.substr(key.size() + 1);
        LowEntry = LowEntryData.substr(0, entry.size());
        LowData = LowEntryData.substr(entry.size() + 3);
        Pairs.Fill(LowFull);
    }
    TRuleTexts(const TRuleTexts&) = delete;
    TRuleTexts& operator=(const TRuleTexts&) = delete;

    std::string_view Lowered(TField field) const {
        switch (field) {
        case TField::Key:
            return LowKey;
        case TField::Entry:
            return LowEntry;
        case TField::Data:
            return LowData;
        case TField::Full:
            return LowFull;
        case TField::EntryData:
            return LowEntryData;
        }
        return {};
    }
    std::string_view AsGiven(TField field) const {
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
            return std::string_view(Full).substr(Key.size() + 1);
        }
        return {};
    }
};

bool ClauseHolds(const TRuleTexts& t, const TLoweredClause& clause) {
    switch (clause.Match) {
    case TMatch::Contains:
        return !clause.Text.Text.empty() && t.Pairs.MayContain(clause.Text.Slots) &&
               t.Lowered(clause.Field).find(clause.Text.Text) != std::string_view::npos;
    case TMatch::Equals:
        return t.Lowered(clause.Field) == clause.Text.Text;
    case TMatch::ExactEquals:
        return t.AsGiven(clause.Field) == clause.Text.Text;
    }
    return false;
}

// Every group of the rule must hold; clauses of one group (adjacent) are alternatives.
bool CombinedRuleHolds(const TRuleTexts& t, const std::vector<TLoweredClause>& rule) {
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

bool MatchesProtectedList(std::string_view loweredKey, const TPairFilter& filter) {
    const TRuleSet& rules = Rules();
    return rules.ProtectedContains.FoundIn(loweredKey, filter) ||
           rules.ProtectedEquals.Equals(loweredKey);
}

constexpr std::string_view kClassesRoot = "hkey_classes_root";

// Where a lowered key below one of the hives behind HKEY_CLASSES_ROOT (the machine's
// classes, the current user's, a user's below HKEY_USERS) begins its path below the
// classes root: the offset of the backslash after the hive's classes key, or of the end for
// that key itself. npos for any other key.
size_t ClassesPathStart(std::string_view lowered) {
    auto after = [&](size_t at, std::string_view text) {
        if (lowered.substr(at, text.size()) != text) return std::string_view::npos;
        at += text.size();
        return at == lowered.size() || lowered[at] == '\\' ? at : std::string_view::npos;
    };
    for (std::string_view hive :
         {"hkey_local_machine\\software\\classes", "hkey_current_user\\software\\classes"})
        if (const size_t at = after(0, hive); at != std::string_view::npos) return at;
    constexpr std::string_view kUsers = "hkey_users\\";
    if (!lowered.starts_with(kUsers)) return std::string_view::npos;
    const size_t slash = lowered.find('\\', kUsers.size());
    const std::string_view user = lowered.substr(kUsers.size(), slash - kUsers.size());
    if (user.ends_with("_classes")) return slash == std::string_view::npos ? lowered.size() : slash;
    return slash == std::string_view::npos ? slash : after(slash, "\\software\\classes");
}

// The protection test for a key without trailing backslash and its lower-cased form; the
// filter, when given, holds the pairs of the lowered key.
bool IsProtectedKey(std::string_view key, std::string_view lowered, const TPairFilter* filter) {
    if (key.size() <= 2) return false;
    // A root key itself is never an item to remove.
    if (key.find('\\') == std::string_view::npos) return true;
    TPairFilter ownPairs;
    if (filter == nullptr) {
        ownPairs.Fill(lowered);
        filter = &ownPairs;
    }
    if (MatchesProtectedList(lowered, *filter)) return true;
    // HKEY_CLASSES_ROOT shows the machine's and the user's classes: protect every spelling.
    if (const size_t rest = ClassesPathStart(lowered); rest != std::string_view::npos) {
        if (rest == lowered.size()) return true;
        std::string classesRoot(kClassesRoot);
        classesRoot.append(lowered.substr(rest));
        // Searched through a pair filter of its own, as every other protected-list search.
        TPairFilter classesPairs;
        classesPairs.Fill(classesRoot);
        return MatchesProtectedList(classesRoot, classesPairs);
    }
    return false;
}

} // namespace

bool IsProtectedSystemKey(std::string_view key) {
    key = WithoutTrailingBackslash(key);
    return IsProtectedKey(key, Lower(key), nullptr);
}

bool IsNotBuiltInExclusion(std::string_view key, std::string_view entry, std::string_view data) {
    const TRuleSet& rules = Rules();
    const TRuleTexts t(WithoutTrailingBackslash(key), entry, data);

    if (rules.Rule1.Equals(t.LowKey)) return false;
    if (rules.Rule2.FoundIn(t.LowKey, t.Pairs)) return false;
    if (rules.Rule3.FoundIn(t.LowFull, t.Pairs)) return false;
    for (const TNeedle& needle : rules.Rule3Exact)
        if (t.Pairs.MayContain(needle.Slots) && t.Full.find(needle.Text) != std::string::npos)
            return false;
    if (rules.Rule4.FoundIn(t.LowEntryData, t.Pairs)) return false;
    if (rules.Rule5.FoundIn(t.LowEntry, t.Pairs)) return false;
    if (rules.Rule6.Equals(t.LowEntry)) return false;
    for (const std::vector<TLoweredClause>& rule : rules.Rule7)
        if (CombinedRuleHolds(t, rule)) return false;

    // The protection test takes one more trailing backslash off, as IsProtectedSystemKey.
    const std::string_view protectedKey = WithoutTrailingBackslash(t.Key);
    if (IsProtectedKey(protectedKey, std::string_view(t.LowKey).substr(0, protectedKey.size()),
                       &t.Pairs))
        return false;
    if (rules.ClassEquals.Equals(t.LowKey) || rules.ClassContains.FoundIn(t.LowKey, t.Pairs))
        return false;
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
        // The list is read lower-cased letter by letter of ASCII only: the rest of a name
        // still compares ignoring case.
        std::string_view named = std::string_view(line).substr(kPrefix.size());
        if (EqualsIgnoreCase(named, target)) return std::string(named);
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
        bool keyMatches = !name.empty() && (EqualsIgnoreCase(key, name) || Contains(key, name) ||
                                            Contains(name, key));
        if (!keyMatches) continue;
        if (!value.empty() && !EqualsIgnoreCase(entry, value)) continue;
        return std::string(name);
    }
    return {};
}

} // namespace tq
