#include <windows.h>

#include <memory>

#include "platform/UpperCase.h"

namespace tq::platform {

bool FillSystemUpperCase(char16_t* table) {
    // Every unit in one call. Surrogates stand alone here and have no case: they are asked
    // as spaces and kept as they are.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    auto units = std::make_unique<wchar_t[]>(0x10000);
    for (unsigned unit = 0; unit < 0x10000; ++unit)
        units[unit] = (unit >= 0xD800 && unit <= 0xDFFF) ? L' ' : static_cast<wchar_t>(unit);
    // Without LCMAP_LINGUISTIC_CASING the casing is the file system's: the table behind
    // CompareStringOrdinal and the registry's names.
    const int written =
        ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, units.get(), 0x10000,
                        reinterpret_cast<LPWSTR>(table), 0x10000, nullptr, nullptr, 0);
    if (written != 0x10000) return false;
    for (unsigned unit = 0xD800; unit <= 0xDFFF; ++unit)
        table[unit] = static_cast<char16_t>(unit);
    return true;
}

} // namespace tq::platform
