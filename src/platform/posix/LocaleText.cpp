/*
 * Ignores the host locale: sorting and comparing use folded keys, and the decimal separator is
 * always '.'.
 */
#include "platform/LocaleText.h"

namespace tq::platform {

std::string LocaleSortKey(std::string_view text) {
    return FoldedSortKey(text);
}

int LocaleCompareText(std::string_view a, std::string_view b) {
    return CompareFoldedKeys(a, b);
}

char LocaleDecimalSeparator() {
    return '.';
}

} // namespace tq::platform
