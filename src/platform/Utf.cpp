/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Utf8ToUtf16 reads each lead
 * byte for a sequence length, checks the continuation bytes and the value's range, then encodes
 * through AppendUtf16. Utf16ToUtf8 copies a leading ASCII run directly, then pairs surrogates and
 * encodes through AppendUtf8. A rejected sequence yields one U+FFFD and decoding restarts at the
 * next byte, so a broken three-byte sequence can give several replacements.
 */
#include "platform/Utf.h"

namespace tq::platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Expects cp at most 0x10FFFF, which the decoder ensures. Example U+1F600: 0xF600 after
// subtracting, high unit 0xD800+0x3D = 0xD83D, low unit 0xDC00+0x200 = 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// Example U+00E9 takes the two-byte branch: 0xC0|0x03 = 0xC3, then 0x80|0x29 = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Each input byte produces at most one UTF-16 unit (four bytes give two), so this reserve is
    // never outgrown.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text: one replacement, and the remaining bytes are
        // decoded on their own.
        if (i + len > text.size()) {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        // Example C0 80 decodes to 0 with len 2, below kMin[2] = 0x80, so it is rejected as
        // overlong.
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            AppendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    // Most registry texts are ASCII: copied unit by unit into place, without a check of
    // room per byte, up to the first unit that is not.
    std::string out(text.size(), '\0');
    size_t ascii = 0;
    while (ascii < text.size() && text[ascii] < 0x80) {
        out[ascii] = static_cast<char>(text[ascii]);
        ++ascii;
    }
    // An all-ASCII input returns here, with one byte per unit already in place.
    if (ascii == text.size()) return out;
    out.resize(ascii);
    for (size_t i = ascii; i < text.size(); ++i) {
        char32_t c = text[i];
        // Example D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low surrogate alone, or a
        // high one not followed by a low one, falls to the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    return out;
}

} // namespace tq::platform
