#include <string_view>

#include "platform/CaseFold.h"
#include "platform/System.h"

namespace tq::platform {

namespace {

bool SameChar(char a, char b) {
    return FoldAscii(static_cast<unsigned char>(a)) == FoldAscii(static_cast<unsigned char>(b));
}

// '*' and '?' with the usual single backtrack point: on a mismatch, let the last '*'
// swallow one more character. Linear in practice, never exponential.
bool Glob(std::string_view name, std::string_view mask) {
    size_t n = 0, m = 0;
    size_t starMask = std::string_view::npos, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && (mask[m] == '?' || SameChar(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

} // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.empty()) mask = "*";
    if (Glob(name, mask)) return true;
    // "name.*" also means the name without an extension; "*.*" thereby matches all.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*")
        return Glob(name, mask.substr(0, mask.size() - 2));
    return false;
}

} // namespace tq::platform
