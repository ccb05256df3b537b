#include "platform/LocaleText.h"

namespace tq::platform {

// Code point order of UTF-8 is its byte order, so lower-casing the ASCII letters is the
// whole key.
std::string FoldedSortKey(std::string_view text) {
    std::string key(text);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return key;
}

int CompareFoldedKeys(std::string_view a, std::string_view b) {
    const int c = FoldedSortKey(a).compare(FoldedSortKey(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace tq::platform
