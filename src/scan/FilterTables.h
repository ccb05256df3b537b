#pragma once
// Every fixed text the scanner's filters compare with: the built-in exclusion rules, the
// protected keys, the history-list words and the words that excuse component items.
// The texts are data and stay exactly as collected, malformed class identifiers included:
// an entry here was added because a real key was misjudged, not because it looks tidy.

#include <span>
#include <string_view>

namespace tq::filter_tables {

// Only items carrying this text are delivered in test-data mode; no real registry item
// holds it. The test-data file name of rule 3 is built on it.
inline constexpr std::string_view kTestDataMarker = "TavenquistTestData3F9C";
inline constexpr std::string_view kTestDataFileName =
    "TavenquistTestData3F9C_unit_test_data_ignored_filename";

// The texts a rule line compares. K: key path without trailing backslash; E: entry;
// D: data; F: K + "\" + E + " : " + D; ED: E + " : " + D.
enum class TField { Key, Entry, Data, Full, EntryData };
// Contains and Equals ignore ASCII case; ExactEquals does not.
enum class TMatch { Contains, Equals, ExactEquals };

// One test of a combined rule. Clauses that share a Group are alternatives (any may hold);
// every group of a rule must hold for the rule to apply.
struct TClause {
    int Group;
    TField Field;
    TMatch Match;
    std::string_view Text;
};

std::span<const std::string_view> Rule1KeyEquals();
std::span<const std::string_view> Rule2KeyContains();
std::span<const std::string_view> Rule3FullContains();
std::span<const std::string_view> Rule3FullContainsExactCase();
std::span<const std::string_view> Rule4EntryDataContains();
std::span<const std::string_view> Rule5EntryContains();
std::span<const std::string_view> Rule6EntryEquals();
std::span<const std::span<const TClause>> Rule7Combined();

// Keys a user must never be offered for removal.
std::span<const std::string_view> ProtectedKeyContains();
std::span<const std::string_view> ProtectedKeyEquals();
// Two class registrations that are never offered either (compared with K).
std::span<const std::string_view> ClassKeyEquals();
std::span<const std::string_view> ClassKeyContains();

// Words of most-recently-used and history lists (looked for in K + "\" + E).
std::span<const std::string_view> HistoryListWords();
// Component items (problem code 106) that name these, or whose key, entry or data begin
// with one of the prefixes, belong to the system and are never reported.
std::span<const std::string_view> ComSystemWords();
std::span<const std::string_view> ComSystemPrefixes();

} // namespace tq::filter_tables
