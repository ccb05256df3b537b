#pragma once
// Small text helpers of the tests.

#include <string>
#include <string_view>

namespace tq::test {

// The text as a quoted .reg string holds it: backslash and double quote escaped.
inline std::string RegEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

inline bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

} // namespace tq::test
