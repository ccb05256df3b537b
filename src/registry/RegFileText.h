#pragma once
// Text encodings shared by the .reg reader and writer.

#include <string>
#include <string_view>

#include "platform/CaseFold.h"
#include "platform/Utf.h"

namespace tq::regtext {

inline constexpr std::string_view kHead5 = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kHead4 = "REGEDIT4";

inline bool IsValidUtf8(std::string_view text) {
    // Plain ASCII, nearly every line of an export, is UTF-8 as it stands.
    return case_fold_detail::IsAscii(text) ||
           platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)) == text;
}

// Windows-1252 for text that is not UTF-8 (what an 8-bit regedit file usually is).
inline std::string EightBitToUtf8(std::string_view bytes) {
    static constexpr char16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string wide;
    wide.reserve(bytes.size());
    for (unsigned char c : bytes)
        wide.push_back(c >= 0x80 && c < 0xA0 ? k80to9F[c - 0x80] : static_cast<char16_t>(c));
    return platform::Utf16ToUtf8(wide);
}

inline std::string EightBitText(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : EightBitToUtf8(bytes);
}

inline std::string Utf16LeToUtf8(std::string_view bytes) {
    std::u16string wide(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return platform::Utf16ToUtf8(wide);
}

inline std::string Utf8ToUtf16Le(std::string_view text) {
    std::string out;
    for (char16_t unit : platform::Utf8ToUtf16(text)) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>(unit >> 8));
    }
    return out;
}

} // namespace tq::regtext
