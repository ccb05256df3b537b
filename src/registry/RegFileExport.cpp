// Writing .reg text: value lines, whole key trees, and the file encoding regedit expects.

#include <algorithm>
#include <cstdio>

#include "platform/System.h"
#include "registry/RegFile.h"
#include "registry/RegFileText.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

using namespace regtext;

std::string EscapeQuoted(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\0':
            out += "\\0";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

void AppendHexBytes(std::string& out, std::string_view bytes) {
    size_t lineLength = out.size();
    for (size_t i = 0; i < bytes.size(); ++i) {
        char token[4];
        std::snprintf(token, sizeof token, "%02x", static_cast<unsigned char>(bytes[i]));
        // Keep lines within 80 columns, with room for ",\" at the end.
        if (lineLength + 4 > 79) {
            out += "\\\r\n  ";
            lineLength = 2;
        }
        out += token;
        lineLength += 2;
        if (i + 1 < bytes.size()) {
            out.push_back(',');
            ++lineLength;
        }
    }
}

bool WriteTree(RegistryStore& store, RegKey key, const std::string& displayPath, std::string& text,
               std::string& error) {
    text += "[" + displayPath + "]\r\n";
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
    std::stable_partition(values.begin(), values.end(),
                          [](const Value& v) { return v.name.empty(); });
    for (const Value& v : values)
        text += FormatRegValue(v.name, v.type, v.data) + "\r\n";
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
        RegKey sub = kNoKey;
        RegResult r = store.OpenKey(key, name, kKeyRead, sub);
        if (r != kErrorSuccess) {
            error =
                "cannot open " + displayPath + "\\" + name + " (error " + std::to_string(r) + ")";
            return false;
        }
        bool ok = WriteTree(store, sub, displayPath + "\\" + name, text, error);
        store.CloseKey(sub);
        if (!ok) return false;
    }
    return true;
}

} // namespace

std::string EncodeRegFileText(std::string_view utf8Text) {
    return "\xFF\xFE" + Utf8ToUtf16Le(utf8Text);
}

std::string FormatRegValue(std::string_view name, std::uint32_t type, const RegBytes& data) {
    std::string out = name.empty() ? "@=" : "\"" + EscapeQuoted(name) + "\"=";
    std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    if (type == kRegSz && IsPlainRegString(data)) {
        // Quoted only when that form brings back the same bytes (see RegStringData.h).
        std::string text = RegStringToUtf8(std::span(data).first(data.size() - 2));
        out += "\"" + EscapeQuoted(text) + "\"";
    } else if (type == kRegDword && data.size() == 4) {
        char number[16];
        std::snprintf(number, sizeof number, "dword:%08x",
                      static_cast<unsigned>(data[0] | (data[1] << 8) | (data[2] << 16) |
                                            (static_cast<std::uint32_t>(data[3]) << 24)));
        out += number;
    } else if (type == kRegBinary) {
        out += "hex:";
        AppendHexBytes(out, bytes);
    } else {
        char head[24];
        std::snprintf(head, sizeof head, "hex(%x):", static_cast<unsigned>(type));
        out += head;
        AppendHexBytes(out, bytes); // string types too: the registry's own bytes
    }
    return out;
}

bool ExportRegText(RegistryStore& store, std::string_view rootedPath, std::string& text,
                   std::string& error) {
    text.clear();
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
    RegKey key = kNoKey;
    RegResult r = store.OpenKey(root, path, kKeyRead, key);
    std::string display = RootKeyToText(root) + (path.empty() ? "" : "\\" + path);
    if (r != kErrorSuccess) {
        error = "cannot open " + display + " (error " + std::to_string(r) + ")";
        return false;
    }
    text = std::string(kHead5) + "\r\n\r\n";
    bool ok = WriteTree(store, key, display, text, error);
    store.CloseKey(key);
    if (!ok) text.clear();
    return ok;
}

bool ExportRegFile(RegistryStore& store, std::string_view rootedPath, std::string_view fileName,
                   std::string& error) {
    std::string text;
    if (!ExportRegText(store, rootedPath, text, error)) return false;
    if (!platform::WriteWholeFile(fileName, EncodeRegFileText(text))) {
        error = "cannot write " + std::string(fileName);
        return false;
    }
    return true;
}

} // namespace tq
