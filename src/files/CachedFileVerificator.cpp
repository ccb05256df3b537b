#include "files/CachedFileVerificator.h"

#include <utility>

#include "files/FileExistence.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

TCachedFileVerificator::TCachedFileVerificator() : probe_(&PlatformExists) {}

TCachedFileVerificator::TCachedFileVerificator(TExistsProbe probe)
    : probe_(probe ? std::move(probe) : TExistsProbe(&PlatformExists)) {}

bool TCachedFileVerificator::PlatformExists(std::string_view path) {
    try {
        // One attribute query answers "a file, or failing that a folder".
        return platform::FileAttributesOf(path) != platform::kInvalidAttributes;
    } catch (...) {
        return false;
    }
}

std::string TCachedFileVerificator::CleanPath(std::string_view text) {
    // Registry data glues switches and quotes to paths: everything from the first character
    // that cannot be part of a path on is not the path.
    for (char c : {'?', '*', '"', '/', '<', '>', '|'})
        if (size_t at = text.find(c); at != std::string_view::npos) text = text.substr(0, at);
    if (size_t at = text.find("\\\\"); at != std::string_view::npos) text = text.substr(0, at);
    return Trim(text);
}

bool TCachedFileVerificator::Exists(std::string_view text) {
    const std::string path = CleanPath(text);
    if (path.empty()) return false;
    const bool driveForm = path.size() > 2 && path[1] == ':' && path[2] == '\\';
    if (driveForm && !IsValidFilePath(path, true)) return false;

    if (auto found = memo_.find(std::string_view(path)); found != memo_.end()) return found->second;
    bool exists = false;
    try {
        exists = probe_(path);
    } catch (...) {
        exists = false;
    }
    memo_.emplace(path, exists);
    return exists;
}

} // namespace tq
