#include "files/CachedFileVerificator.h"

#include <array>
#include <utility>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

TCachedFileVerificator::TCachedFileVerificator() : probe_(&PlatformExists) {}

TCachedFileVerificator::TCachedFileVerificator(TExistsProbe probe)
    : probe_(probe ? std::move(probe) : TExistsProbe(&PlatformExists)) {}

bool TCachedFileVerificator::PlatformExists(std::string_view path) {
    // One attribute query answers "a file, or failing that a folder".
    return platform::FileAttributesOf(path) != platform::kInvalidAttributes;
}

std::string_view TCachedFileVerificator::CleanView(std::string_view text) {
    // Registry data glues switches and quotes to paths: everything from the first character
    // that cannot be part of a path on is not the path. Cutting at the first of them all is
    // the same as cutting at each in turn.
    static constexpr auto kStops = [] {
        std::array<bool, 256> table{};
        for (unsigned char c : std::string_view("?*\"/<>|\\"))
            table[c] = true;
        return table;
    }();
    size_t end = text.size();
    for (size_t i = 0; i < end; ++i) {
        const char c = text[i];
        if (!kStops[static_cast<unsigned char>(c)]) continue;
        if (c != '\\' || (i + 1 < end && text[i + 1] == '\\')) {
            end = i;
            break;
        }
    }
    text = text.substr(0, end);
    // Trim: characters of code 32 or less at both ends.
    size_t first = 0;
    while (first < text.size() && static_cast<unsigned char>(text[first]) <= 32)
        ++first;
    size_t last = text.size();
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 32)
        --last;
    return text.substr(first, last - first);
}

std::string TCachedFileVerificator::CleanPath(std::string_view text) {
    return std::string(CleanView(text));
}

bool TCachedFileVerificator::Exists(std::string_view text) {
    const std::string_view path = CleanView(text);
    if (path.empty()) return false;
    // Only valid paths are remembered (and a path valid in one letter case is valid in
    // every other): a remembered path needs no second look at its characters.
    const uint64_t hash = HashIgnoreAsciiCase{}(path);
    if (const auto* known = memo_.Find(path, hash)) return known->Answer != 0;
    const bool driveForm = path.size() > 2 && path[1] == ':' && path[2] == '\\';
    if (driveForm && !IsValidFilePath(path, true)) return false;
    bool exists = false;
    try {
        exists = probe_(path);
    } catch (...) {
        exists = false;
    }
    memo_.Add(path, hash, exists ? 1 : 0);
    return exists;
}

} // namespace tq
