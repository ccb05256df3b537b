// Guessing where the extensions of a text end, and choosing the most plausible file name.

#include "scan/PathCandidates.h"

#include <algorithm>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "scan/ExtractorTables.h"
#include "scan/PathScores.h"

namespace tq {

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t kRestLength = 10;

bool ContainsIgnoringCase(const std::vector<std::string>& list, std::string_view text) {
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& e) { return TextEquals(e, text); });
}

void AddUnique(std::vector<std::string>& list, std::string_view text) {
    if (!ContainsIgnoringCase(list, text)) list.emplace_back(text);
}

} // namespace

std::vector<std::string> GuessExtensions(std::string_view base, std::string_view rest) {
    std::vector<std::string> list;
    // Known extensions of 2 to 6 characters. A rest shorter than 6 adds itself once per
    // length it covers; those repeats only keep the list long enough to skip the reading
    // test below.
    for (size_t i = 2; i <= 6; ++i)
        if (IsKnownExtension(rest.substr(0, i))) list.emplace_back(rest.substr(0, i));

    // The next path's drive letter ends this one.
    if (size_t q = rest.find(":\\");
        q != npos && q >= 1 && IsAsciiLetter(static_cast<unsigned char>(rest[q - 1]))) {
        rest = rest.substr(0, q - 1);
        AddUnique(list, rest);
    }

    // Up to a separator, and a few double extensions across it ("tar.gz").
    if (size_t a = ExtensionSeparators.FindFirst(rest); a != npos) {
        for (size_t i = 2; i <= 6; ++i)
            AddUnique(list, rest.substr(0, a + i + 2));
        rest = rest.substr(0, a);
        AddUnique(list, rest);
    }

    // Otherwise the prefix of 2 to 5 characters that reads best after the file name.
    if (list.size() < 3) {
        const std::string name = std::string(FileNamePart(base)) + ".";
        int best = 0;
        size_t bestLength = 0;
        for (size_t i = 2; i <= 5 && rest.size() >= i; ++i) {
            if (ContainsIgnoringCase(list, rest.substr(0, i))) continue;
            const int score = TextScore(name + std::string(rest.substr(0, i)));
            if (score > best) {
                best = score;
                bestLength = i;
            }
        }
        if (bestLength != 0) {
            rest = rest.substr(0, bestLength);
            AddUnique(list, rest);
        }
    }

    if (rest.size() > 4) rest = rest.substr(0, 3);
    AddUnique(list, rest);
    return list;
}

void RankCandidates(std::vector<std::string>& list) {
    const size_t n = list.size();
    if (n < 2) return;
    std::vector<std::pair<std::string, int>> scored;
    scored.reserve(n);
    for (std::string& entry : list) {
        const int score = ExtensionScore(entry);
        scored.emplace_back(std::move(entry), score);
    }
    int sum = 0, lowest = scored.front().second, highest = lowest;
    for (const auto& [entry, score] : scored) {
        sum += score;
        lowest = std::min(lowest, score);
        highest = std::max(highest, score);
    }
    const int min = std::min(lowest, 100);
    const int max = std::max(highest, 0);

    list.clear();
    if (n == 2) {
        // Of two clearly different guesses the weaker goes. "Weaker" compares the scores
        // themselves: when both are negative the first is not dropped just for missing
        // the clamped maximum.
        if (max - min > 8) {
            const bool firstIsStronger = scored[0].second >= scored[1].second;
            scored.erase(scored.begin() + (firstIsStronger ? 1 : 0));
        }
        for (auto& [entry, score] : scored)
            list.push_back(std::move(entry));
        return;
    }

    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    const double average = static_cast<double>(sum - min) / static_cast<double>(n - 1);
    list.push_back(std::move(scored[0].first));
    int previous = scored[0].second;
    for (size_t j = 1; j < scored.size(); ++j) {
        const int score = scored[j].second;
        if (max - score <= 5 || (score >= average && previous - score < 10)) {
            list.push_back(std::move(scored[j].first));
            previous = score;
        }
    }
}

std::vector<std::string> CandidatesFromDots(std::string_view text) {
    std::vector<std::string> list;
    for (size_t dot = text.find('.'); dot != npos; dot = text.find('.', dot + 1)) {
        // Every guess is the text up to some point after this dot. A prefix that is no
        // valid path stays invalid however it goes on, so later dots cannot give more.
        if (dot + 1 >= 3 && !IsValidFilePath(text.substr(0, dot + 1), true)) break;
        const std::string_view rest = text.substr(dot + 1, kRestLength);
        for (const std::string& guess : GuessExtensions(text.substr(0, dot), rest)) {
            std::string candidate = std::string(text.substr(0, dot + 1)) + guess;
            if (!IsValidFilePath(candidate, true)) continue;
            // A name that is only an extension (".exe") is no file name.
            const std::string_view name = FileNamePart(candidate);
            if (!name.empty() && name == ExtensionOf(name)) continue;
            list.push_back(std::move(candidate));
        }
    }
    SortAndRemoveDuplicates(list);
    RankCandidates(list);
    return list;
}

std::vector<std::string> ExtractPathCandidates(std::string_view text) {
    std::vector<std::string> list;
    try {
        for (size_t p = text.find(":\\"); p != npos; p = text.find(":\\", p + 1)) {
            std::vector<std::string> found = CandidatesFromDots(text.substr(p == 0 ? 0 : p - 1));
            list.insert(list.end(), std::make_move_iterator(found.begin()),
                        std::make_move_iterator(found.end()));
        }
    } catch (...) {
        // What was gathered so far still helps.
    }
    return list;
}

std::string BestOf(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    if (list.size() == 1) return list.front();
    size_t best = 0;
    int bestScore = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const int score = PathScore(list[i]);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return list[best];
}

std::string ExtractFileReference(std::string_view text, const TFileProbe& fileExists) {
    if (fileExists(text)) return std::string(text);
    std::vector<std::string> candidates = ExtractPathCandidates(text);
    if (!candidates.empty()) return BestOf(candidates);
    const std::string rooted = "c:\\" + std::string(text);
    if (IsValidFilePath(rooted, false) && FileNamePart(text) == text && !ExtensionOf(text).empty())
        return std::string(text);
    return {};
}

std::string ExtractFileReference(std::string_view text) {
    return ExtractFileReference(text, [](std::string_view path) { return SafeFileExists(path); });
}

} // namespace tq
