/*
 * Text-only helpers for Windows-form paths that cut, extend or clean backslash-separated texts;
 * none of them asks the file system, and each works on its argument alone.
 */
#include "files/PathFunctions.h"

#include "platform/CaseFold.h"

namespace tq {

void EnsureTrailing(std::string& text, char suffix) {
    if (text.empty() || text.back() != suffix) text += suffix;
}

std::string StripTrailingBackslash(std::string_view text) {
    if (!text.empty() && text.back() == '\\') text.remove_suffix(1);
    return std::string(text);
}

std::string ParentFolder(std::string_view path) {
    if (path.size() <= 1) return {};
    // One trailing backslash is dropped first, so "C:\a\b\" and "C:\a\b" both find the backslash
    // at index 4 and give "C:\a\".
    if (path.back() == '\\') path.remove_suffix(1);
    size_t at = path.rfind('\\');
    if (at == std::string_view::npos) return {};
    return std::string(path.substr(0, at + 1));
}

std::string ExtractFolder(std::string_view path) {
    size_t at = path.rfind('\\');
    if (at == std::string_view::npos) return {};
    return std::string(path.substr(0, at + 1));
}

std::string FileNameWithoutExt(std::string_view path) {
    size_t sep = path.find_last_of("\\:");
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::string(name);
    // Cut at the first occurrence of the extension, so "x.exe.exe" gives "x".
    size_t first = FindIgnoreCase(name, name.substr(dot));
    return std::string(name.substr(0, first));
}

std::string CollapseDoubleBackslashes(std::string_view text) {
    if (text.find("\\\\") == std::string_view::npos) return {};
    std::string result;
    result.reserve(text.size());
    for (char c : text)
        if (!(c == '\\' && !result.empty() && result.back() == '\\')) result += c;
    return result;
}

} // namespace tq
