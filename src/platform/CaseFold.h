#pragma once
// The one case folding of the program: ASCII letters fold, every other byte (UTF-8
// sequences included) compares as itself, so two different characters never compare
// equal. Header-only so that the registry layer below the text functions can use it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string_view>

namespace tq {

constexpr unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

constexpr bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    if (!std::is_constant_evaluated()) {
        while (i + 8 <= a.size()) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) break;
            i += 8;
        }
    }
    for (; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// <0, 0, >0 like strcmp, over upper-folded bytes.
constexpr int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = 0;
    if (!std::is_constant_evaluated()) {
        // Paths compared in the caches share long equal beginnings: skip equal bytes eight
        // at a time (equal bytes fold equally).
        while (i + 8 <= n) {
            uint64_t x, y;
            std::memcpy(&x, a.data() + i, 8);
            std::memcpy(&y, b.data() + i, 8);
            if (x != y) break;
            i += 8;
        }
    }
    for (; i < n; ++i) {
        unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Offset of the first occurrence of needle in hay ignoring ASCII case, or npos.
constexpr size_t FindIgnoreAsciiCase(std::string_view hay, std::string_view needle, size_t from = 0) {
    if (needle.empty()) return from <= hay.size() ? from : std::string_view::npos;
    if (hay.size() < needle.size()) return std::string_view::npos;
    if (!std::is_constant_evaluated()) {
        // Look for the first character in either case, then compare the rest.
        const char first = static_cast<char>(FoldAscii(static_cast<unsigned char>(needle[0])));
        const char other = (first >= 'A' && first <= 'Z') ? static_cast<char>(first + 32) : first;
        const std::string_view rest = needle.substr(1);
        const size_t last = hay.size() - needle.size();
        // The next place of each spelling of the first character (memchr), then the earlier.
        auto next = [&](char c, size_t at) -> size_t {
            if (at > last) return std::string_view::npos;
            const void* hit = std::memchr(hay.data() + at, c, last + 1 - at);
            return hit ? static_cast<size_t>(static_cast<const char*>(hit) - hay.data())
                       : std::string_view::npos;
        };
        size_t upper = next(first, from);
        size_t lower = other == first ? std::string_view::npos : next(other, from);
        while (upper != std::string_view::npos || lower != std::string_view::npos) {
            const size_t i = upper < lower ? upper : lower;
            if (EqualsIgnoreAsciiCase(hay.substr(i + 1, rest.size()), rest)) return i;
            if (i == upper)
                upper = next(first, i + 1);
            else
                lower = next(other, i + 1);
        }
        return std::string_view::npos;
    }
    for (size_t i = from; i + needle.size() <= hay.size(); ++i) {
        size_t k = 0;
        while (k < needle.size() && FoldAscii(static_cast<unsigned char>(hay[i + k])) ==
                                        FoldAscii(static_cast<unsigned char>(needle[k])))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// Hash and equality for unordered containers keyed ignoring ASCII case (FNV-1a over the
// folded bytes); transparent, so a string_view finds a std::string key without a copy.
struct HashIgnoreAsciiCase {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
        // Eight bytes at a time: a-z folded to A-Z in the word (each byte's high bit kept
        // out of the carries), then mixed in.
        constexpr uint64_t kOnes = 0x0101010101010101ull;
        constexpr uint64_t kHigh = 0x8080808080808080ull;
        uint64_t hash = 0x9E3779B97F4A7C15ull ^ text.size();
        size_t i = 0;
        auto mix = [&hash](uint64_t word) {
            hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
            hash ^= hash >> 29;
        };
        auto fold = [](uint64_t word) {
            const uint64_t low = word & ~kHigh;
            // High bit of each byte: 7-bit value >= 'a' and <= 'z', and the byte below 0x80.
            const uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
            const uint64_t aboveZ = low + (0x80 - 'z' - 1) * kOnes;
            const uint64_t isLower = atLeastA & ~aboveZ & ~word & kHigh;
            return word - (isLower >> 2); // 0x80 >> 2 = 0x20 per lower-case byte
        };
        for (; i + 8 <= text.size(); i += 8) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            mix(fold(word));
        }
        if (i < text.size()) {
            uint64_t word = 0;
            std::memcpy(&word, text.data() + i, text.size() - i);
            mix(fold(word));
        }
        return static_cast<size_t>(hash ^ (hash >> 32));
    }
};

struct EqualIgnoreAsciiCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return EqualsIgnoreAsciiCase(a, b);
    }
};

struct LessIgnoreAsciiCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareIgnoreAsciiCase(a, b) < 0;
    }
};

}  // namespace tq
