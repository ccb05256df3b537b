/*
 * Converts between the registry's UTF-16LE string bytes and UTF-8 text, and decides whether a
 * REG_SZ survives a quoted .reg string; every reading of the bytes goes through RegStringUnits.
 */
#include "registry/RegStringData.h"

#include "platform/CaseFold.h"
#include "platform/Utf.h"

namespace tq {

std::u16string RegStringUnits(std::span<const std::uint8_t> bytes) {
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return units;
}

RegBytes RegStringFromUtf8(std::string_view utf8) {
    // ASCII maps each byte to one unit with a zero high byte, so no UTF-16 conversion is needed.
    if (case_fold_detail::IsAscii(utf8)) {
        // Most registry text: one unit per byte.
        RegBytes bytes(utf8.size() * 2, 0);
        for (size_t i = 0; i < utf8.size(); ++i)
            bytes[2 * i] = static_cast<std::uint8_t>(utf8[i]);
        return bytes;
    }
    const std::u16string units = platform::Utf8ToUtf16(utf8);
    RegBytes bytes(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
    }
    return bytes;
}

void AppendRegNul(RegBytes& bytes) {
    bytes.push_back(0);
    bytes.push_back(0);
}

std::string RegStringToUtf8(std::span<const std::uint8_t> bytes) {
    return platform::Utf16ToUtf8(RegStringUnits(bytes));
}

bool IsPlainRegString(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0) return false;
    const std::u16string units = RegStringUnits(bytes);
    // Example: 61 00 00 00 passes this check; 61 00 62 00, without a terminator, fails here.
    if (units.back() != 0) return false;
    // The loop stops before the terminator, so any NUL, CR or LF it meets lies inside the text.
    for (size_t i = 0; i + 1 < units.size(); ++i) {
        const char16_t u = units[i];
        if (u == 0 || u == u'\r' || u == u'\n') return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate needs a low one right after it.
            if (i + 2 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return false;
            // Steps over the low surrogate just checked.
            ++i;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            // A low surrogate not preceded by a high one is lone.
            return false;
        }
    }
    return true;
}

} // namespace tq
