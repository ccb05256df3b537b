// The parsing half of the drive map is shared by both builds, so a console option that
// names a mapping is checked the same way everywhere.
#include "platform/DriveMap.h"

#include "platform/CaseFold.h"

namespace tq::platform {

namespace {
struct TypeName {
    std::string_view name;
    DriveType type;
};
// ParseDriveMapping matches these names ignoring ASCII case.
constexpr TypeName kTypeNames[] = {
    {"fixed", DriveType::Fixed},
    {"removable", DriveType::Removable},
    {"cdrom", DriveType::CdRom},
    {"remote", DriveType::Remote},
};
} // namespace

// For example, "//mnt//data//" collapses to "/mnt/data/" and is trimmed to "/mnt/data", while
// "///" becomes "/". The "." and ".." components are kept as written.
std::string NormalizeHostFolder(std::string_view folder) {
    std::string out;
    for (char c : folder) {
        if (c == '/' && !out.empty() && out.back() == '/') continue; // "//" -> "/"
        out.push_back(c);
    }
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

bool ParseDriveMapping(std::string_view text, DriveMapping& mapping, std::string& error) {
    const std::string shown(text);
    // Reading text[1] is in range because the size is at least 3. The shortest accepted text is
    // "X=/".
    if (text.size() < 3 || text[1] != '=') {
        error = "drive mapping \"" + shown + "\" is not of the form X=FOLDER[:TYPE]";
        return false;
    }
    // Only a result in A..Z passes the check below, and that is the value stored in
    // mapping.letter.
    const char letter = static_cast<char>(FoldAscii(static_cast<unsigned char>(text[0])));
    if (letter < 'A' || letter > 'Z') {
        error = "drive mapping \"" + shown + "\" does not start with a drive letter";
        return false;
    }
    std::string_view folder = text.substr(2);
    DriveType type = DriveType::Fixed;
    // A folder name may not contain ':' here: the text after the last one is the type.
    if (size_t colon = folder.rfind(':'); colon != std::string_view::npos) {
        const std::string_view typeText = folder.substr(colon + 1);
        folder = folder.substr(0, colon);
        bool known = false;
        for (const TypeName& t : kTypeNames)
            if (EqualsIgnoreAsciiCase(typeText, t.name)) {
                type = t.type;
                known = true;
            }
        if (!known) {
            error = "drive mapping \"" + shown + "\" has the unknown drive type \"" +
                    std::string(typeText) + "\" (fixed, removable, cdrom or remote)";
            return false;
        }
    }
    // This runs after the type is cut off, so "D=:fixed" fails here with an empty folder.
    if (folder.empty() || folder[0] != '/') {
        error = "drive mapping \"" + shown + "\" needs an absolute folder (starting with /)";
        return false;
    }
    if (folder.find('\0') != std::string_view::npos) {
        error = "drive mapping \"" + shown + "\" contains a NUL character";
        return false;
    }
    // The mapping is written only on success, and a failed parse leaves it unchanged.
    mapping.letter = letter;
    mapping.hostFolder = NormalizeHostFolder(folder);
    mapping.type = type;
    error.clear();
    return true;
}

} // namespace tq::platform
