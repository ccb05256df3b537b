// Exporting whole key trees as .reg text, in the file encoding regedit expects. The value
// lines are the backup writer's (RegText.h).

#include <algorithm>

#include "platform/RegKeyOwner.h"
#include "platform/System.h"
#include "registry/RegFile.h"
#include "registry/RegFileText.h"
#include "registry/RegText.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

using namespace regtext;

// Appends one key's section to text and then, depth first, the sections of all its subkeys;
// displayPath is the rooted path shown in each header. Values and subkey names are each listed
// completely before any is written or opened. The first store error sets error, and false then
// travels up through every level.
bool WriteTree(RegistryStore& store, RegKey key, const std::string& displayPath, std::string& text,
               std::string& error) {
    text += RegSectionHeader(displayPath, {}) + "\r\n";
    struct Value {
        std::string name;
        std::uint32_t type = kRegNone;
        RegBytes data;
    };
    std::vector<Value> values;
    for (std::uint32_t i = 0;; ++i) {
        Value v;
        RegResult r = store.EnumValue(key, i, v.name, &v.type, &v.data);
        if (r == kErrorNoMoreItems) break;
        if (r != kErrorSuccess) {
            error =
                "cannot read the values of " + displayPath + " (error " + std::to_string(r) + ")";
            return false;
        }
        values.push_back(std::move(v));
    }
    // Moves the default value (empty name) to the front and keeps the store's order for every
    // other value, so @ is written first in its section.
    std::stable_partition(values.begin(), values.end(),
                          [](const Value& v) { return v.name.empty(); });
    for (const Value& v : values) {
        std::string lines;
        if (!FormatRegValueLines(v.name, v.type, v.data, lines)) {
            error = "cannot write the value name of " + displayPath +
                    " as .reg text (a line break, NUL or invalid UTF-8 in it)";
            return false;
        }
        text += lines;
    }
    // A blank line after the values separates this section from the next header.
    text += "\r\n";
    std::vector<std::string> names;
    for (std::uint32_t i = 0;; ++i) {
        std::string name;
        RegResult r = store.EnumKey(key, i, name);
        if (r == kErrorNoMoreItems) break;
        if (r != kErrorSuccess) {
            error =
                "cannot list the subkeys of " + displayPath + " (error " + std::to_string(r) + ")";
            return false;
        }
        names.push_back(std::move(name));
    }
    for (const std::string& name : names) {
        TRegKeyOwner sub;
        RegResult r = TRegKeyOwner::Open(store, key, name, kKeyRead, sub);
        if (r != kErrorSuccess) {
            error =
                "cannot open " + displayPath + "\\" + name + " (error " + std::to_string(r) + ")";
            return false;
        }
        // The recursion holds one open subkey handle per level of depth; each handle is released
        // when its TRegKeyOwner leaves scope.
        if (!WriteTree(store, sub.Get(), displayPath + "\\" + name, text, error)) return false;
    }
    return true;
}

} // namespace

std::string EncodeRegFileText(std::string_view utf8Text) {
    return "\xFF\xFE" + Utf8ToUtf16Le(utf8Text);
}

bool ExportRegText(RegistryStore& store, std::string_view rootedPath, std::string& text,
                   std::string& error) {
    text.clear();
    // The text before the first backslash is the root name. For example,
    // "HKEY_CURRENT_USER\Software\" gives the root HKEY_CURRENT_USER and, once the trailing
    // backslashes are dropped, the path "Software". A path without any backslash names the root
    // itself.
    size_t slash = rootedPath.find('\\');
    std::string_view rootName = TrimKeyText(rootedPath.substr(0, slash));
    if (!IsRootKeyText(rootName)) {
        error = "expected a key path beginning with a root key name: " + std::string(rootedPath);
        return false;
    }
    RegKey root = RootKeyFromText(rootName);
    std::string path =
        slash == std::string_view::npos ? std::string() : std::string(rootedPath.substr(slash + 1));
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    TRegKeyOwner key;
    RegResult r = TRegKeyOwner::Open(store, root, path, kKeyRead, key);
    // The headers and error texts use the text that RootKeyToText gives for root, followed by the
    // path.
    std::string display = RootKeyToText(root) + (path.empty() ? "" : "\\" + path);
    if (r != kErrorSuccess) {
        error = "cannot open " + display + " (error " + std::to_string(r) + ")";
        return false;
    }
    // The 5.00 head, then a blank line before the first section.
    text = std::string(kHead5) + "\r\n\r\n";
    bool ok = WriteTree(store, key.Get(), display, text, error);
    // A failed export leaves text empty rather than partly written.
    if (!ok) text.clear();
    return ok;
}

bool ExportRegFile(RegistryStore& store, std::string_view rootedPath, std::string_view fileName,
                   std::string& error) {
    std::string text;
    if (!ExportRegText(store, rootedPath, text, error)) return false;
    // The file receives the UTF-16LE bytes with a BOM, not the UTF-8 text.
    if (!platform::WriteWholeFile(fileName, EncodeRegFileText(text))) {
        error = "cannot write " + std::string(fileName);
        return false;
    }
    return true;
}

} // namespace tq
