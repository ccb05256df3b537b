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
    try {
        // One attribute query answers "a file, or failing that a folder".
        return platform::FileAttributesOf(path) != platform::kInvalidAttributes;
    } catch (...) {
        return false;
    }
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
    const bool driveForm = path.size() > 2 && path[1] == ':' && path[2] == '\\';
    if (driveForm && !IsValidFilePath(path, true)) return false;

    const uint64_t hash = HashIgnoreAsciiCase{}(path);
    if (const TEntry* known = Find(path, hash)) return known->Exists;
    bool exists = false;
    try {
        exists = probe_(path);
    } catch (...) {
        exists = false;
    }
    Remember(path, hash, exists);
    return exists;
}

const TCachedFileVerificator::TEntry* TCachedFileVerificator::Find(std::string_view path,
                                                                   uint64_t hash) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    const uint32_t high = static_cast<uint32_t>(hash >> 32);
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        const TSlot slot = slots_[i];
        if (slot.Index == 0) return nullptr;
        if (slot.HashHigh != high) continue;
        const TEntry& entry = entries_[slot.Index - 1];
        if (EqualsIgnoreAsciiCase(entry.Path, path)) return &entry;
    }
}

void TCachedFileVerificator::Remember(std::string_view path, uint64_t hash, bool exists) {
    entries_.push_back(TEntry{std::string(path), hash, exists});
    // At most half full: free slots end every probe run early.
    if (entries_.size() * 2 > slots_.size()) {
        slots_.assign(slots_.empty() ? 1024 : slots_.size() * 2, TSlot{0, 0});
        for (uint32_t index = 0; index < entries_.size(); ++index)
            Place(index);
    } else {
        Place(static_cast<uint32_t>(entries_.size() - 1));
    }
}

void TCachedFileVerificator::Place(uint32_t index) {
    const uint64_t hash = entries_[index].Hash;
    const size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>(hash) & mask;
    while (slots_[i].Index != 0)
        i = (i + 1) & mask;
    slots_[i] = TSlot{static_cast<uint32_t>(hash >> 32), index + 1};
}

} // namespace tq
