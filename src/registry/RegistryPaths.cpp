/*
 * Maps root key names to handles and back, and splits, trims and abbreviates key path texts. Of
 * the seven roots in the table, the one with an empty abbreviation is passed over by every lookup
 * here.
 */
#include "registry/RegistryPaths.h"

#include <array>

#include "platform/CaseFold.h"

namespace tq {

namespace {

struct RootName {
    RegKey key;
    std::string_view name;
    std::string_view abbreviation; // empty: none, and not accepted as a path prefix
};

// Each name appears once, so a lookup finds at most one entry.
constexpr std::array<RootName, 7> kRoots{{
    {kHKeyClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {kHKeyCurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {kHKeyLocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {kHKeyUsers, "HKEY_USERS", "HKUS"},
    {kHKeyPerformanceData, "HKEY_PERFORMANCE_DATA", ""},
    {kHKeyCurrentConfig, "HKEY_CURRENT_CONFIG", "HKCC"},
    {kHKeyDynData, "HKEY_DYN_DATA", "HKDD"},
}};

struct Word {
    std::string_view word;
    std::string_view abbreviation;
};

// Whole components are compared ignoring ASCII case and the first match wins; ".Default" becomes
// ".Def" and never matches "Default".
constexpr std::array<Word, 10> kWords{{
    {"Software", "Soft"},
    {"Hardware", "HWare"},
    {"Microsoft", "MSoft"},
    {"Windows", "Win"},
    {"CurrentVersion", "CurVer"},
    {"System", "Sys"},
    {".Default", ".Def"},
    {"Default", "Def"},
    {"Environment", "Env"},
    {"SessionInformation", "SesInfo"},
}};

// The six names that may open a path (HKEY_PERFORMANCE_DATA is the one without an
// abbreviation).
const RootName* FindAcceptedRoot(std::string_view text) {
    // Only full names match: "hkey_current_user" is accepted, "hkcu" is not.
    for (const RootName& root : kRoots)
        if (!root.abbreviation.empty() && EqualsIgnoreAsciiCase(root.name, text)) return &root;
    return nullptr;
}

} // namespace

std::string RootKeyToText(RegKey root) {
    for (const RootName& r : kRoots)
        if (r.key == root && !r.abbreviation.empty()) return std::string(r.name);
    return {};
}

RegKey RootKeyFromText(std::string_view text) {
    const RootName* root = FindAcceptedRoot(text);
    // Unknown text falls back to HKEY_LOCAL_MACHINE, so a caller that must tell them apart asks
    // IsRootKeyText first.
    return root ? root->key : kHKeyLocalMachine;
}

bool IsRootKeyText(std::string_view text) {
    return FindAcceptedRoot(text) != nullptr;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    if (path.empty()) return parts;
    std::string text(path);
    // The added backslash ends the last component, so the loop below finds every component at a
    // backslash.
    if (text.back() != '\\') text.push_back('\\');
    // Only the first ":\" counts; "C:\Windows" gives "C" then "Windows", while ":\Windows" adds no
    // drive part.
    size_t drive = text.find(":\\");
    if (drive != std::string::npos) {
        if (drive > 0) parts.push_back(text.substr(0, drive));
        text.erase(0, drive + 2);
    }
    // Bounded like the rest of the program's loops over outside text.
    size_t pos = 0;
    // At most 1001 components are taken; the rest of a longer path is dropped.
    for (int round = 0; round < 1001; ++round) {
        size_t slash = text.find('\\', pos);
        if (slash == std::string::npos) break;
        if (slash > pos) parts.push_back(text.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return parts;
}

std::string AbbreviateKeyPath(std::string_view path, bool RootOnly) {
    std::vector<std::string> parts = SplitPath(path);
    std::string result;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string_view part = parts[i];
        // Example: "HKEY_LOCAL_MACHINE\Software\Microsoft" gives "HKLM\Soft\MSoft\"; words not in
        // the tables stay as written.
        if (i == 0) {
            for (const RootName& r : kRoots)
                if (!r.abbreviation.empty() && EqualsIgnoreAsciiCase(r.name, part)) {
                    part = r.abbreviation;
                    break;
                }
        } else if (!RootOnly) {
            for (const Word& w : kWords)
                if (EqualsIgnoreAsciiCase(w.word, part)) {
                    part = w.abbreviation;
                    break;
                }
        }
        result.append(part);
        result.push_back('\\');
    }
    return result;
}

std::string_view TrimKeyText(std::string_view text) {
    size_t begin = 0, end = text.size();
    // The unsigned cast keeps UTF-8 bytes of 0x80 and above from counting as blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 32)
        --end;
    return text.substr(begin, end - begin);
}

std::string_view TrimLeadingKeyText(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size() && static_cast<unsigned char>(text[begin]) <= 32)
        ++begin;
    return text.substr(begin);
}

bool SplitSubKeyPath(std::string_view path, std::vector<std::string_view>& names) {
    names.clear();
    if (!path.empty() && path.front() == '\\') return false;
    size_t pos = 0;
    // Going on to pos == size takes the last name when no backslash ends it; "a\\b\" gives "a" and
    // "b", the empty path no names and true.
    while (pos <= path.size()) {
        size_t slash = path.find('\\', pos);
        if (slash == std::string_view::npos) slash = path.size();
        if (slash > pos) names.push_back(path.substr(pos, slash - pos));
        pos = slash + 1;
    }
    return true;
}

} // namespace tq
