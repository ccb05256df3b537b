/*
 * Picks the registry editor from whether Wine runs and the Windows major version, and puts before
 * a key path the root name that editor expects.
 */
#include "app/RegeditLastKey.h"

#include "platform/System.h"

namespace tq {

TRegeditKind InstalledRegeditKind() {
    if (platform::RunningUnderWine()) return TRegeditKind::Wine;
    return platform::OsMajorVersion() >= 10 ? TRegeditKind::Windows10
                                            : TRegeditKind::BeforeWindows10;
}

std::string RegeditLastKey(std::string_view key, TRegeditKind kind) {
    switch (kind) {
    case TRegeditKind::Wine:
        return std::string(key);
    case TRegeditKind::BeforeWindows10:
        return "My Computer\\" + std::string(key);
    case TRegeditKind::Windows10:
        return "Computer\\" + std::string(key);
    }
    // Reached only for a kind outside the enumeration: the key is returned unchanged.
    return std::string(key);
}

} // namespace tq
