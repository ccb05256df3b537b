#pragma once
// Text encodings shared by the .reg reader and writer.

#include <string>
#include <string_view>

#include "platform/Utf.h"

namespace tq::regtext {

inline constexpr std::string_view kHead5 = "Windows Registry Editor Version 5.00";
inline constexpr std::string_view kHead4 = "REGEDIT4";

inline bool IsValidUtf8(std::string_view text) {
    return platform::Utf16ToUtf8(platform::Utf8ToUtf16(text)) == text;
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
