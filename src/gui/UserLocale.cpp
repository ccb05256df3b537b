#include "gui/UserLocale.h"

#include <windows.h>

#include "platform/Utf.h"

namespace tq::gui {

namespace {

std::string LocaleText(LCTYPE type) {
    wchar_t buffer[128] = {};
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, static_cast<int>(std::size(buffer))) <=
        0)
        return {};
    return platform::Narrow(buffer);
}

} // namespace

std::vector<std::string> UserLanguageNames() {
    std::vector<std::string> names;
    for (LCTYPE type : {LCTYPE(LOCALE_SNATIVELANGNAME), LCTYPE(LOCALE_SENGLANGUAGE)}) {
        std::string name = LocaleText(type);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return names;
}

} // namespace tq::gui
