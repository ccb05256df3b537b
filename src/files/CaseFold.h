#pragma once
// The one case folding of the program: ASCII letters fold, every other byte (UTF-8
// sequences included) compares as itself, so two different characters never compare
// equal. Header-only so that the registry layer below the text functions can use it.

#include <cstddef>
#include <string_view>

namespace tq {

constexpr unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

constexpr bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// <0, 0, >0 like strcmp, over upper-folded bytes.
constexpr int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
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
        unsigned long long hash = 14695981039346656037ull;
        for (char c : text) {
            hash ^= FoldAscii(static_cast<unsigned char>(c));
            hash *= 1099511628211ull;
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
