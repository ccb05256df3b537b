// The character machine that finds drive paths in free text, and the rules that decide
// where an extension ends.

#include "scan/FilenameExtractor.h"

#include <algorithm>
#include <array>

#include "files/TextFunctions.h"
#include "scan/ExtractorTables.h"

namespace tq {

namespace {

constexpr size_t npos = std::string_view::npos;

// A character after a dot that may stand in an extension. Bytes from 0x80 up are letters
// of other scripts in UTF-8 and count as letters here.
bool IsExtensionChar(unsigned char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c >= 0x80;
}

// Runs the path machine from the drive letter at start up to limit (inclusive) and returns
// the longest name it accepted, empty when none.
std::string_view RunPathMachine(std::string_view text, size_t start, size_t limit) {
    enum { kDrive, kColon, kRoot, kComponentStart, kComponent, kAfterDot, kExtension };
    int state = kDrive;
    std::string_view found;
    for (size_t j = start; j <= limit && j < text.size(); ++j) {
        unsigned char c = static_cast<unsigned char>(text[j]);
        switch (state) {
        case kDrive:
            if (!IsAsciiLetter(c)) return found;
            state = kColon;
            break;
        case kColon:
            if (c != ':') return found;
            state = kRoot;
            break;
        case kRoot:
            if (c != '\\') return found;
            state = kComponentStart;
            break;
        case kComponentStart:
            if (!IsFileNameChar(c)) return found;
            state = kComponent;
            break;
        case kComponent:
            if (c == '\\')
                state = kComponentStart;
            else if (c == '.')
                state = kAfterDot;
            else if (!IsFileNameChar(c))
                return found;
            break;
        case kAfterDot:
            if (c == '.') break;
            if (!IsFileNameChar(c)) return found;
            state = kExtension;
            break;
        case kExtension:
            if (c == '.') {
                state = kAfterDot;
            } else if (c == '\\') {
                state = kComponentStart;
            } else if (IsFileNameChar(c)) {
                // An extension counts from its second character on, so a name that
                // ends one character after its dot is not taken.
                found = text.substr(start, j - start + 1);
            } else {
                return text.substr(start, j - start);
            }
            break;
        }
    }
    return found;
}

// Offsets of the dots after the last backslash, from right to left.
std::vector<size_t> DotsOfName(std::string_view path) {
    std::vector<size_t> dots;
    size_t nameStart = path.rfind('\\');
    nameStart = nameStart == npos ? 0 : nameStart + 1;
    for (size_t i = path.size(); i > nameStart; --i)
        if (path[i - 1] == '.') dots.push_back(i - 1);
    return dots;
}

// Each find is cut to its last dot and at most 8 characters after it; for every earlier dot
// (of a run of dots, the rightmost) a variant ending at most 7 characters after that dot is
// added, so "x.tar.gz" also yields "x.tar".
void AddExtensionVariants(std::vector<std::string>& list) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        const std::string entry = list[i];
        std::vector<size_t> dots = DotsOfName(entry);
        if (dots.empty()) continue;
        list[i] = entry.substr(0, dots.front() + 9);
        std::vector<size_t> kept;
        for (size_t k = 0; k < dots.size(); ++k)
            if (k == 0 || dots[k] + 1 != dots[k - 1]) kept.push_back(dots[k]);
        for (size_t k = 1; k < kept.size(); ++k) {
            std::string variant = entry.substr(0, std::min(kept[k - 1], kept[k] + 8));
            while (!variant.empty() && variant.back() == '.')
                variant.pop_back();
            list.push_back(std::move(variant));
        }
    }
}

// Cuts an extension back to a common one, or where its letter case or digits change, and
// adds a three-character form of every longer extension.
void CutExtensions(std::vector<std::string>& list) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        std::string& e = list[i];
        const size_t g = e.rfind('.');
        if (g == npos) continue;
        const size_t p = (g + 1 < e.size() && e[g + 1] == '~') ? g + 1 : g;
        const int letterCase =
            p + 1 < e.size() ? LetterCase(static_cast<unsigned char>(e[p + 1])) : 0;
        const int known = KnownExtensionAt(e, letterCase, p);
        if (known >= 0) {
            e.resize(p + 1 + CommonExtensions[known].size());
        } else {
            bool twin = false;
            for (size_t k = 1; p + k < e.size(); ++k) {
                const auto x = static_cast<unsigned char>(e[p + k]);
                if (IsAsciiDigit(x)) {
                    if (k <= 4 && IsAsciiDigit(static_cast<unsigned char>(e[p + k - 1])))
                        twin = true;
                    if (k > 3 && !twin) {
                        e.resize(p + k);
                        break;
                    }
                } else if (LetterCase(x) != letterCase || twin) {
                    e.resize(p + k);
                    break;
                }
            }
        }
        if (e.size() > g + 4) list.push_back(e.substr(0, p + 4));
    }
}

// Drops finds that end with a dot or whose extension holds anything but letters and
// digits (a "~" right after the dot marks a backup name and is kept).
void DropImplausible(std::vector<std::string>& list) {
    std::erase_if(list, [](const std::string& e) {
        if (!e.empty() && e.back() == '.') return true;
        const size_t dot = e.rfind('.');
        if (dot == npos || (dot + 1 < e.size() && e[dot + 1] == '~')) return false;
        return !std::all_of(e.begin() + static_cast<std::ptrdiff_t>(dot) + 1, e.end(),
                            [](char c) { return IsExtensionChar(static_cast<unsigned char>(c)); });
    });
}

} // namespace

bool IsFileNameChar(unsigned char c) {
    switch (c) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '\\':
    case '|':
        return false;
    default:
        return true;
    }
}

int LetterCase(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return 1;
    if (c >= 'a' && c <= 'z') return 2;
    return 0;
}

std::string_view FolderPart(std::string_view path) {
    // Backwards to the last backslash or colon (asked for nearly every candidate name).
    size_t end = path.size();
    while (end > 0 && path[end - 1] != '\\' && path[end - 1] != ':')
        --end;
    return path.substr(0, end);
}

std::string_view FileNamePart(std::string_view path) {
    return path.substr(FolderPart(path).size());
}

std::string_view ExtensionOf(std::string_view path) {
    std::string_view name = FileNamePart(path);
    size_t dot = name.rfind('.');
    return dot == npos ? std::string_view() : name.substr(dot);
}

int KnownExtensionAt(std::string_view text, int letterCase, size_t dotOffset) {
    if (letterCase != 1 && letterCase != 2) return -1;
    const auto& table = letterCase == 1 ? CommonExtensionsUpper : CommonExtensions;
    const size_t at = dotOffset + 1;
    if (at > text.size()) return -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (text.compare(at, table[i].size(), table[i]) == 0) return static_cast<int>(i);
    return -1;
}

bool IsKnownExtension(std::string_view extension) {
    if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
    // Lower-cased on the stack: asked for every guess of every dot of every analysed text.
    // No listed extension is anywhere near this long.
    char lower[64];
    if (extension.size() > sizeof lower) return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    const auto table = KnownExtensions();
    return std::binary_search(table.begin(), table.end(),
                              std::string_view(lower, extension.size()));
}

std::vector<std::string> ExtractFileNames(std::string_view text) {
    std::vector<std::string> list;
    if (text.empty()) return list;

    std::vector<size_t> starts;
    for (size_t hit = text.find(":\\"); hit != npos; hit = text.find(":\\", hit + 1))
        if (hit > 0 && IsAsciiLetter(static_cast<unsigned char>(text[hit - 1])))
            starts.push_back(hit - 1);

    // Each path may run up to the next drive letter (inclusive); the extension rules below
    // cut it back to where its name ends.
    for (size_t i = 0; i < starts.size(); ++i) {
        const size_t limit = i + 1 < starts.size() ? starts[i + 1] : text.size() - 1;
        std::string_view found = RunPathMachine(text, starts[i], limit);
        if (!found.empty()) list.emplace_back(found);
    }

    AddExtensionVariants(list);
    CutExtensions(list);
    DropImplausible(list);
    return list;
}

std::string CutToFirstPath(std::string_view text, bool cutDoubleBackslash) {
    // Up to the first of ? * " / < > |, or a colon from the third character on (a second
    // drive path starts with one), or with cutDoubleBackslash "\\": cutting at each in
    // turn ends at the first of them all, so one pass finds it.
    static constexpr auto kStops = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("?*\"/<>|:\\"))
            table[c] = true;
        return table;
    }();
    size_t end = 0;
    for (; end < text.size(); ++end) {
        const char c = text[end];
        if (!kStops[static_cast<unsigned char>(c)]) continue;
        if (c == ':') {
            if (end >= 2) break;
        } else if (c == '\\') {
            if (cutDoubleBackslash && end + 1 < text.size() && text[end + 1] == '\\') break;
        } else {
            break;
        }
    }
    return std::string(text.substr(0, end));
}

} // namespace tq
