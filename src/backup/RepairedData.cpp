#include "backup/RepairedData.h"

#include "registry/FastRegistry.h"
#include "registry/RegStringData.h"

namespace tq {

namespace {

// Where a string value's terminators begin in its bytes: for REG_SZ and REG_EXPAND_SZ the
// first NUL character, for REG_MULTI_SZ the run of NUL characters at the end; the size
// (less an odd last byte) when there is none.
size_t TerminatorsStart(std::uint32_t type, const RegBytes& bytes) {
    const size_t even = bytes.size() & ~static_cast<size_t>(1);
    auto isNul = [&bytes](size_t at) { return bytes[at] == 0 && bytes[at + 1] == 0; };
    if (type != kRegMultiSz) {
        for (size_t at = 0; at < even; at += 2)
            if (isNul(at)) return at;
        return even;
    }
    size_t start = even;
    while (start >= 2 && isNul(start - 2))
        start -= 2;
    return start;
}

} // namespace

RegBytes RepairedBytes(std::uint32_t type, const RegBytes& oldBytes, std::string_view newText) {
    RegBytes bytes = RegStringFromUtf8(type == kRegMultiSz ? MultiStringFromText(newText)
                                                           : std::string(newText));
    // A multi-string's text ends in the breaks that stand for its closing NULs; the old
    // closing NULs come back below.
    bytes.resize(TerminatorsStart(type, bytes));
    bytes.insert(bytes.end(),
                 oldBytes.begin() + static_cast<std::ptrdiff_t>(TerminatorsStart(type, oldBytes)),
                 oldBytes.end());
    return bytes;
}

} // namespace tq
