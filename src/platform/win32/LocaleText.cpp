#include <windows.h>

#include "platform/LocaleText.h"
#include "platform/Utf.h"

namespace tq::platform {

namespace {
// Linguistic rather than plain NORM_IGNORECASE: letters outside ASCII (Ä/ä) fold too.
constexpr DWORD kFlags = LINGUISTIC_IGNORECASE;

} // namespace

int LocaleCompareText(std::string_view a, std::string_view b) {
    const std::wstring wa = Widen(a);
    const std::wstring wb = Widen(b);
    const int r =
        ::CompareStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, wa.c_str(), static_cast<int>(wa.size()),
                          wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
    if (r == CSTR_LESS_THAN) return -1;
    if (r == CSTR_EQUAL) return 0;
    if (r == CSTR_GREATER_THAN) return 1;
    return CompareFoldedKeys(a, b);
}

std::string LocaleSortKey(std::string_view text) {
    const std::wstring w = Widen(text);
    const int length = static_cast<int>(w.size());
    // The key's size in bytes (LCMAP_SORTKEY writes bytes into the wide buffer argument).
    const int size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | kFlags, w.c_str(),
                                     length, nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0) return FoldedSortKey(text);
    std::string key(static_cast<size_t>(size), '\0');
    const int written =
        ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, LCMAP_SORTKEY | kFlags, w.c_str(), length,
                        reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
    if (written <= 0) return FoldedSortKey(text);
    key.resize(static_cast<size_t>(written));
    // The closing zero byte would only make a key sort after its own beginning, which the
    // byte-wise comparison of std::string already does.
    while (!key.empty() && key.back() == '\0')
        key.pop_back();
    return key;
}

char LocaleDecimalSeparator() {
    wchar_t buffer[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) > 1 &&
        buffer[0] < 0x80)
        return static_cast<char>(buffer[0]);
    return '.';
}

} // namespace tq::platform
