#include "registry/RegFile.h"

#include <algorithm>

#include "platform/CaseFold.h"
#include "platform/System.h"
#include "platform/RegKeyOwner.h"
#include "platform/Utf.h"
#include "registry/FastRegistry.h"
#include "registry/RegFileText.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

using namespace regtext;

// Windows-1252 for text that is not UTF-8 (what an 8-bit regedit file usually is).
std::string EightBitToUtf8(std::string_view bytes) {
    static constexpr char16_t k80to9F[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string wide;
    wide.reserve(bytes.size());
    for (unsigned char c : bytes)
        wide.push_back(c >= 0x80 && c < 0xA0 ? k80to9F[c - 0x80] : static_cast<char16_t>(c));
    return platform::Utf16ToUtf8(wide);
}

std::string EightBitText(std::string_view bytes) {
    return IsValidUtf8(bytes) ? std::string(bytes) : EightBitToUtf8(bytes);
}

std::string_view TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t'))
        --n;
    return s.substr(0, n);
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsIgnoreAsciiCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// 1 to 8 hexadecimal digits.
bool ParseHexNumber(std::string_view s, std::uint32_t& value) {
    if (s.empty() || s.size() > 8) return false;
    value = 0;
    for (char c : s) {
        int d = HexDigit(c);
        if (d < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            lines.push_back(text.substr(start, i - start));
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    return lines;
}

class Parser {
public:
    Parser(std::string_view fileName, std::string& error) : fileName_(fileName), error_(error) {}

    bool Run(std::string_view text, RegFileContent& content) {
        lines_ = SplitLines(text);
        std::string_view head = TrimRight(lines_.empty() ? std::string_view() : lines_[0]);
        if (head == kHead5) {
            content.regedit4 = false;
        } else if (head == kHead4) {
            content.regedit4 = true;
        } else {
            return Fail(1, "expected the head \"Windows Registry Editor Version 5.00\" or "
                           "\"REGEDIT4\"");
        }
        regedit4_ = content.regedit4;
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            std::string_view line = TrimLeft(lines_[index_]);
            int lineNo = static_cast<int>(index_) + 1;
            if (TrimRight(line).empty() || line.front() == ';') continue;
            if (line.front() == '[') {
                RegFileKey key;
                if (!ParseKeyLine(TrimRight(line), lineNo, key)) return false;
                content.keys.push_back(std::move(key));
            } else if (line.front() == '"' || line.front() == '@') {
                if (content.keys.empty())
                    return Fail(lineNo, "expected a [key] line before the first value");
                if (content.keys.back().remove)
                    return Fail(lineNo, "expected a [key] line: values cannot follow a [-key] "
                                        "deletion");
                RegFileValue value;
                if (!ParseValueLine(line, lineNo, value)) return false;
                content.keys.back().values.push_back(std::move(value));
            } else {
                return Fail(lineNo, "expected a [key] line, a value line (\"name\"=... or @=...) "
                                    "or a ; comment");
            }
        }
        return true;
    }

private:
    bool Fail(int line, std::string_view what) {
        error_ =
            std::string(fileName_) + ", line " + std::to_string(line) + ": " + std::string(what);
        return false;
    }

    bool ParseKeyLine(std::string_view line, int lineNo, RegFileKey& key) {
        if (line.size() < 2 || line.back() != ']')
            return Fail(lineNo, "expected ] at the end of the key line");
        std::string_view inner = line.substr(1, line.size() - 2);
        key.line = lineNo;
        if (!inner.empty() && inner.front() == '-') {
            key.remove = true;
            inner.remove_prefix(1);
        }
        size_t slash = inner.find('\\');
        std::string_view root = inner.substr(0, slash);
        if (!IsRootKeyText(root))
            return Fail(lineNo, "expected a key path beginning with HKEY_CLASSES_ROOT, "
                                "HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, "
                                "HKEY_CURRENT_CONFIG or HKEY_DYN_DATA");
        key.root = RootKeyFromText(root);
        key.path =
            slash == std::string_view::npos ? std::string() : std::string(inner.substr(slash + 1));
        if (key.remove && key.path.empty())
            return Fail(lineNo, "expected a key below the root: a root key cannot be deleted");
        return true;
    }

    // A text in double quotes starting at pos; pos ends after the closing quote.
    bool ParseQuoted(std::string_view line, size_t& pos, std::string& out, int lineNo) {
        out.clear();
        for (size_t i = pos + 1; i < line.size(); ++i) {
            char c = line[i];
            if (c == '"') {
                pos = i + 1;
                return true;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (++i == line.size()) break;
            switch (line[i]) {
            case '\\':
                out.push_back('\\');
                break;
            case '"':
                out.push_back('"');
                break;
            case 'n':
                out.push_back('\n');
                break; // Wine's regedit writes these three
            case 'r':
                out.push_back('\r');
                break;
            case '0':
                out.push_back('\0');
                break;
            default:
                return Fail(lineNo, "expected \\\\ or \\\" after a backslash in quotes "
                                    "(a backslash in a name or string is written \\\\)");
            }
        }
        return Fail(lineNo, "expected a closing \" in the quoted text");
    }

    bool ParseValueLine(std::string_view line, int lineNo, RegFileValue& value) {
        value.line = lineNo;
        size_t pos = 0;
        if (line.front() == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, value.name, lineNo)) {
            return false;
        }
        std::string_view rest = TrimLeft(line.substr(pos));
        if (rest.empty() || rest.front() != '=')
            return Fail(lineNo, "expected = after the value name");
        rest = TrimLeft(rest.substr(1));
        if (TrimRight(rest) == "-") {
            value.remove = true;
            return true;
        }
        if (!rest.empty() && rest.front() == '"') {
            std::string text;
            size_t end = 0;
            if (!ParseQuoted(rest, end, text, lineNo)) return false;
            if (!TrimRight(rest.substr(end)).empty())
                return Fail(lineNo, "expected the end of the line after the closing \"");
            value.type = kRegSz;
            value.data = RegStringFromUtf8(text);
            AppendRegNul(value.data);
            return true;
        }
        if (StartsWithIgnoreCase(rest, "dword:")) {
            std::uint32_t number = 0;
            if (!ParseHexNumber(TrimRight(rest.substr(6)), number))
                return Fail(lineNo, "expected 1 to 8 hexadecimal digits after dword:");
            value.type = kRegDword;
            value.data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                          static_cast<std::uint8_t>(number >> 16),
                          static_cast<std::uint8_t>(number >> 24)};
            return true;
        }
        if (StartsWithIgnoreCase(rest, "hex:")) {
            value.type = kRegBinary;
            return ParseHexData(rest.substr(4), lineNo, value);
        }
        if (StartsWithIgnoreCase(rest, "hex(")) {
            size_t close = rest.find("):");
            if (close == std::string_view::npos ||
                !ParseHexNumber(rest.substr(4, close - 4), value.type))
                return Fail(lineNo, "expected hex(N): with N the value type in hexadecimal");
            return ParseHexData(rest.substr(close + 2), lineNo, value);
        }
        return Fail(lineNo, "expected a quoted string, dword:, hex:, hex(N): or - after =");
    }

    // Comma-separated bytes, continued on the next line after a trailing backslash.
    bool ParseHexData(std::string_view first, int lineNo, RegFileValue& value) {
        std::string text(TrimRight(first));
        while (!text.empty() && text.back() == '\\') {
            text.pop_back();
            std::string_view next =
                index_ + 1 < lines_.size() ? TrimRight(TrimLeft(lines_[index_ + 1])) : "";
            if (next.empty())
                return Fail(static_cast<int>(index_) + 1,
                            "expected a continuation line after the final backslash");
            ++index_;
            text += next;
        }
        RegBytes bytes;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t comma = text.find(',', pos);
            bool last = comma == std::string::npos;
            std::string_view token = TrimRight(TrimLeft(
                std::string_view(text).substr(pos, last ? std::string::npos : comma - pos)));
            std::uint32_t byte = 0;
            if (token.size() > 2 || !ParseHexNumber(token, byte))
                return Fail(lineNo, "expected hexadecimal bytes separated by commas (01,ab,...)");
            bytes.push_back(static_cast<std::uint8_t>(byte));
            if (last) break;
            pos = comma + 1;
            // A comma may end the data (before a continuation that was the last line).
            if (TrimRight(std::string_view(text).substr(pos)).empty()) break;
        }
        if (IsStringType(value.type) && regedit4_) {
            // A REGEDIT4 file holds string data as 8-bit text; the registry holds UTF-16.
            std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            value.data = RegStringFromUtf8(EightBitText(raw));
        } else {
            // In a 5.00 file hex(1), hex(2) and hex(7) are the registry's own bytes, taken
            // exactly as they stand (an odd length or a lone surrogate included).
            value.data = std::move(bytes);
        }
        return true;
    }

    std::string_view fileName_;
    std::string& error_;
    std::vector<std::string_view> lines_;
    size_t index_ = 0;
    bool regedit4_ = false;
};

std::string KeyText(const RegFileKey& key) {
    return RootKeyToText(key.root) + (key.path.empty() ? "" : "\\" + key.path);
}

} // namespace

std::string DecodeRegFileText(std::string_view bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return Utf16LeToUtf8(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    return EightBitText(bytes);
}

bool ParseRegText(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                  std::string& error) {
    content = RegFileContent{};
    std::string text = DecodeRegFileText(bytes);
    Parser parser(fileName, error);
    if (parser.Run(text, content)) return true;
    content = RegFileContent{};
    return false;
}

bool ApplyRegContent(RegistryStore& store, const RegFileContent& content, std::string& error) {
    // TFastRegistry deletes whole trees; it only borrows the store here.
    std::shared_ptr<RegistryStore> borrowed(std::shared_ptr<RegistryStore>(), &store);
    for (const RegFileKey& key : content.keys) {
        if (key.remove) {
            TFastRegistry reg(borrowed);
            reg.SetRootKey(key.root);
            std::string path = "\\" + key.path;
            if (reg.KeyExists(path) && !reg.DeleteKey(path)) {
                error = "cannot delete " + KeyText(key);
                return false;
            }
            continue;
        }
        TRegKeyOwner handle;
        RegResult r = TRegKeyOwner::Create(store, key.root, key.path, kKeyAllAccess, handle);
        if (r != kErrorSuccess) {
            error = "cannot create " + KeyText(key) + " (error " + std::to_string(r) + ")";
            return false;
        }
        for (const RegFileValue& v : key.values) {
            r = v.remove ? store.DeleteValue(handle.Get(), v.name)
                         : store.SetValue(handle.Get(), v.name, v.type, v.data.data(),
                                          static_cast<std::uint32_t>(v.data.size()));
            if (r != kErrorSuccess && !(v.remove && r == kErrorFileNotFound)) {
                error = "cannot write the value \"" + v.name + "\" of " + KeyText(key) +
                        " (error " + std::to_string(r) + ")";
                return false;
            }
        }
    }
    return true;
}

bool ImportRegFile(RegistryStore& store, std::string_view fileName, std::string& error) {
    std::string bytes;
    if (!platform::ReadWholeFile(fileName, bytes)) {
        error = "cannot read " + std::string(fileName);
        return false;
    }
    RegFileContent content;
    return ParseRegText(bytes, fileName, content, error) && ApplyRegContent(store, content, error);
}
} // namespace tq
