#pragma once
// UTF-8 <-> UTF-16 conversion for the Windows API boundary. Portable (no <windows.h>),
// so the Linux build can test it too. Invalid UTF-8 bytes become U+FFFD; unpaired
// surrogates in UTF-16 become U+FFFD as well.

#include <string>
#include <string_view>

namespace tq::platform {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

#ifdef _WIN32
// wchar_t is 16 bits on Windows: convenience forms for the W APIs.
inline std::wstring Widen(std::string_view text) {
    std::u16string u = Utf8ToUtf16(text);
    return std::wstring(u.begin(), u.end());
}
inline std::string Narrow(std::wstring_view text) {
    return Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
}
#endif

} // namespace tq::platform
