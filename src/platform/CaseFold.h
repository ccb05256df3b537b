#pragma once
// Case folding. Registry and file names compare as Windows compares them: every letter of
// the Basic Multilingual Plane folds to its upper-case form by the system's one-to-one
// table (Ä/ä, Ж/ж are one name; platform/UpperCase.h), decoded from the UTF-8 text; bytes
// that are no UTF-8 compare as themselves, so two different characters never compare
// equal. ASCII text takes a fast path of its own. The ...IgnoreAsciiCase forms fold ASCII
// letters only: for fixed ASCII words, and for the search trees whose order stays
// byte-wise. Header-only so that the registry layer below the text functions can use it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <string>
#include <string_view>

#include "platform/UpperCase.h"

namespace tq {

constexpr unsigned char FoldAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The length of the equal 8-byte words at the start of the first n bytes of a and b.
inline size_t EqualWords(std::string_view a, std::string_view b, size_t n) {
    size_t i = 0;
    while (i + 8 <= n) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) break;
        i += 8;
    }
    return i;
}

constexpr bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    if (!std::is_constant_evaluated()) i = EqualWords(a, b, a.size());
    for (; i < a.size(); ++i)
        if (FoldAscii(static_cast<unsigned char>(a[i])) !=
            FoldAscii(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// CompareIgnoreAsciiCase of two texts known to agree (folded) in their first `from` bytes;
// `common` receives how many bytes they agree in.
constexpr int CompareIgnoreAsciiCaseFrom(std::string_view a, std::string_view b, size_t from,
                                         size_t& common) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = from;
    // Paths compared in the caches share long equal beginnings: skip equal bytes eight at a
    // time (equal bytes fold equally).
    if (!std::is_constant_evaluated()) i += EqualWords(a.substr(from), b.substr(from), n - from);
    for (; i < n; ++i) {
        unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) {
            common = i;
            return x < y ? -1 : 1;
        }
    }
    common = n;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// <0, 0, >0 like strcmp, over upper-folded bytes.
constexpr int CompareIgnoreAsciiCase(std::string_view a, std::string_view b) {
    size_t common = 0;
    return CompareIgnoreAsciiCaseFrom(a, b, 0, common);
}

// Offset of the first occurrence of needle in hay ignoring ASCII case, or npos.
constexpr size_t FindIgnoreAsciiCase(std::string_view hay, std::string_view needle,
                                     size_t from = 0) {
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

// ---- every letter, as Windows folds names -------------------------------------------------

namespace case_fold_detail {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

inline bool IsAscii(std::string_view text) {
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & kHighBits) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

inline bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The folded character at text[at] and the bytes it takes. A byte that starts no valid
// sequence stands for itself above every character (0x110000 + byte).
struct TFolded {
    uint32_t Code;
    size_t Length;
};

inline TFolded FoldedAt(std::string_view text, size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return {FoldAscii(c), 1};
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    const size_t left = text.size() - at;
    uint32_t code = 0;
    size_t length = 0;
    if (c >= 0xC2 && c <= 0xDF && left >= 2 && IsContinuation(byte(1))) {
        code = ((c & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF && left >= 3 && IsContinuation(byte(1)) &&
               IsContinuation(byte(2))) {
        code = ((c & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
        length = code >= 0x800 ? 3 : 0;
    } else if (c >= 0xF0 && c <= 0xF4 && left >= 4 && IsContinuation(byte(1)) &&
               IsContinuation(byte(2)) && IsContinuation(byte(3))) {
        code = ((c & 0x07u) << 18) | ((byte(1) & 0x3Fu) << 12) | ((byte(2) & 0x3Fu) << 6) |
               (byte(3) & 0x3Fu);
        length = code >= 0x10000 && code <= 0x10FFFF ? 4 : 0;
    }
    if (length == 0) return {0x110000u + c, 1};
    if (code < 0x10000) code = platform::UpperCaseTable()[code];
    return {code, length};
}

inline void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Compares folded characters from a[ia] and b[ib] on; <0, 0, >0 like strcmp. With
// wholeB false, b running out first counts as equal (b is a prefix of the rest of a).
inline int CompareFrom(std::string_view a, size_t ia, std::string_view b, size_t ib,
                       bool wholeB = true) {
    while (ia < a.size() && ib < b.size()) {
        const unsigned char ca = static_cast<unsigned char>(a[ia]);
        const unsigned char cb = static_cast<unsigned char>(b[ib]);
        if (ca < 0x80 && cb < 0x80) {
            if (FoldAscii(ca) != FoldAscii(cb)) return FoldAscii(ca) < FoldAscii(cb) ? -1 : 1;
            ++ia;
            ++ib;
            continue;
        }
        const TFolded x = FoldedAt(a, ia);
        const TFolded y = FoldedAt(b, ib);
        if (x.Code != y.Code) return x.Code < y.Code ? -1 : 1;
        ia += x.Length;
        ib += y.Length;
    }
    if (ib == b.size()) return (ia == a.size() || !wholeB) ? 0 : 1;
    return -1;
}

// The offset of the first byte at which a and b differ, moved back to the start of its
// character (the bytes before it are equal, so it is the same place in both).
inline size_t EqualStart(std::string_view a, std::string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    size_t i = EqualWords(a, b, n);
    while (i < n && a[i] == b[i])
        ++i;
    auto inside = [](std::string_view t, size_t k) {
        return k < t.size() && IsContinuation(static_cast<unsigned char>(t[k]));
    };
    while (i > 0 && (inside(a, i) || inside(b, i)))
        --i;
    return i;
}

} // namespace case_fold_detail

// <0, 0, >0 over the folded characters. For texts without letters outside ASCII this is
// CompareIgnoreAsciiCase's order.
inline int CompareIgnoreCase(std::string_view a, std::string_view b) {
    const size_t at = case_fold_detail::EqualStart(a, b);
    return case_fold_detail::CompareFrom(a, at, b, at);
}

inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    size_t i = case_fold_detail::EqualStart(a, b);
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]);
        const unsigned char y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        // No letter outside ASCII folds into ASCII: two ASCII characters decide alone.
        if (x >= 0x80 || y >= 0x80) break;
        if (FoldAscii(x) != FoldAscii(y)) return false;
    }
    // Equal bytes up to the end of one text: the other has characters more.
    if (i == n) return a.size() == b.size();
    while (i > 0 && (case_fold_detail::IsContinuation(static_cast<unsigned char>(a[i])) ||
                     case_fold_detail::IsContinuation(static_cast<unsigned char>(b[i]))))
        --i;
    return case_fold_detail::CompareFrom(a, i, b, i) == 0;
}

// Offset of the first occurrence of needle in hay (starting at a character), folded, or npos.
inline size_t FindIgnoreCase(std::string_view hay, std::string_view needle, size_t from = 0) {
    // An ASCII needle matches ASCII characters only, byte for byte.
    if (case_fold_detail::IsAscii(needle)) return FindIgnoreAsciiCase(hay, needle, from);
    if (case_fold_detail::IsAscii(hay)) return std::string_view::npos;
    for (size_t i = from; i < hay.size(); ++i) {
        if (case_fold_detail::IsContinuation(static_cast<unsigned char>(hay[i]))) continue;
        if (case_fold_detail::CompareFrom(hay, i, needle, 0, false) == 0) return i;
    }
    return std::string_view::npos;
}

// The text with every character folded (upper case, as Windows compares names): a key
// under which names equal ignoring case meet.
inline std::string FoldCase(std::string_view text) {
    std::string out;
    if (case_fold_detail::IsAscii(text)) {
        out.resize(text.size());
        for (size_t i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(FoldAscii(static_cast<unsigned char>(text[i])));
        return out;
    }
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const case_fold_detail::TFolded f = case_fold_detail::FoldedAt(text, i);
        if (f.Code >= 0x110000u)
            out += text[i];
        else
            case_fold_detail::AppendUtf8(out, f.Code);
        i += f.Length;
    }
    return out;
}

struct LessIgnoreCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareIgnoreCase(a, b) < 0;
    }
};

} // namespace tq
