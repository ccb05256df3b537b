// The .reg reader: the rules are at the top of RegFile.h.

#include "registry/RegFile.h"

#include "platform/CaseFold.h"
#include "registry/RegFileText.h"
#include "registry/RegStringData.h"
#include "registry/RegistryPaths.h"

namespace tq {

namespace {

using namespace regtext;

// Only space and tab count as blanks here.
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    return s.substr(i);
}

std::string_view TrimRight(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && IsBlank(s[n - 1]))
        --n;
    return s.substr(0, n);
}

// What may follow data on its line: blanks, then nothing or a ; comment.
bool OnlyCommentLeft(std::string_view rest) {
    rest = TrimLeft(rest);
    return rest.empty() || rest.front() == ';';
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

// The run of hexadecimal digits at the start of s, at most maxDigits of them.
bool ReadHexRun(std::string_view s, size_t maxDigits, std::uint32_t& value, size_t& used) {
    value = 0;
    used = 0;
    // Every consecutive digit is consumed, even beyond maxDigits, so a longer run fails rather
    // than stopping early. For example, "123456789" after dword: uses 9 digits and returns false.
    while (used < s.size() && HexDigit(s[used]) >= 0) {
        value = (value << 4) | static_cast<std::uint32_t>(HexDigit(s[used]));
        ++used;
    }
    return used > 0 && used <= maxDigits;
}

// Splits at \n, at \r, or at a \r\n pair taken as one break. A trailing break leaves an empty last
// piece, and empty text gives one empty line, so the result always has at least one element.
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

enum class HexLineEnd { Done, Continued, Malformed };

// The bytes of one line of hex data. The first line may continue before its first byte
// (hex:\); a continuation line must start with a byte.
HexLineEnd ReadHexLine(std::string_view s, bool firstLine, RegBytes& bytes) {
    size_t i = 0;
    // On the first line needByte starts false, so "hex:" followed by nothing, a ; comment or a
    // backslash is accepted. After each comma it is false again, which lets a trailing comma end
    // the data.
    bool needByte = !firstLine;
    for (;;) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (!needByte) {
            if (i == s.size() || s[i] == ';') return HexLineEnd::Done;
            if (s[i] == '\\')
                return OnlyCommentLeft(s.substr(i + 1)) ? HexLineEnd::Continued
                                                        : HexLineEnd::Malformed;
        }
        std::uint32_t byte = 0;
        size_t used = 0;
        // Each byte takes one or two digits: "0a,b,ff" yields 0A 0B FF, while "100" is malformed.
        if (!ReadHexRun(s.substr(i), 2, byte, used)) return HexLineEnd::Malformed;
        bytes.push_back(static_cast<std::uint8_t>(byte));
        i += used;
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        // A byte followed only by blanks or a ; comment ends the data; anything other than a comma
        // after it is malformed.
        if (i == s.size() || s[i] == ';') return HexLineEnd::Done;
        if (s[i] != ',') return HexLineEnd::Malformed;
        ++i;
        needByte = false;
    }
}

// Text data of hex(1), hex(2) and hex(7) as the registry editor stores it: UTF-16LE whose
// last whole character is a NUL (unless empty). Where it is not, the editor drops an odd
// last byte and appends a NUL; an odd byte after a NUL stays.
RegBytes StringTypeData(RegBytes bytes, bool regedit4) {
    if (regedit4) {
        // A non-empty text gets a 0 byte unless it already ends in one. The 8-bit bytes are then
        // decoded as text and converted to the registry's string form.
        if (!bytes.empty() && bytes.back() != 0) bytes.push_back(0);
        std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return RegStringFromUtf8(EightBitText(raw));
    }
    // whole is the length rounded down to even. For 41 00 42 00 43, whole is 4 and the last whole
    // character 42 00 is no NUL, so the odd 43 is dropped and a NUL appended, giving 41 00 42 00
    // 00 00. For 41 00 00 00 07, the bytes stay as given.
    const size_t whole = bytes.size() / 2 * 2;
    if (bytes.empty() || (whole > 0 && bytes[whole - 2] == 0 && bytes[whole - 1] == 0))
        return bytes;
    bytes.resize(whole);
    AppendRegNul(bytes);
    return bytes;
}

constexpr const char* kRootNames = "HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, "
                                   "HKEY_USERS, HKEY_CURRENT_CONFIG or HKEY_DYN_DATA";

class Parser {
public:
    explicit Parser(RegFileContent& content) : content_(content) {}

    // False when the first line is no head.
    bool Run(std::string_view text) {
        lines_ = SplitLines(text);
        // The head must be the first line exactly, apart from surrounding blanks; a blank first
        // line fails.
        std::string_view head = TrimRight(TrimLeft(lines_.front()));
        if (head != kHead5 && head != kHead4) return false;
        content_.regedit4 = head == kHead4;
        // index_ is a member because ParseHexData moves it past the continuation lines it takes,
        // and this loop resumes after them.
        for (index_ = 1; index_ < lines_.size(); ++index_) {
            std::string_view line = TrimLeft(lines_[index_]);
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            int lineNo = LineNumber();
            std::string reason;
            if (line.front() == '[') {
                RegFileKey key;
                // keyOpen_ stays true only after a well-formed key that is not a delete, so value
                // lines after a [-key] or a rejected key line are skipped. A [-key] is still
                // stored (its reason is empty) for ApplyRegContent.
                keyOpen_ = ParseKeyLine(TrimRight(line), key, reason) && !key.remove;
                if (reason.empty()) content_.keys.push_back(std::move(key));
            } else if (line.front() == '"' || line.front() == '@') {
                RegFileValue value;
                value.line = lineNo;
                if (!keyOpen_)
                    reason = "a [key] line before the value (the key line before it deletes its "
                             "key or was skipped)";
                else if (ParseValueLine(line, value, reason))
                    content_.keys.back().values.push_back(std::move(value));
            } else {
                reason = "a [key] line, a value line (\"name\"=... or @=...) or a comment";
            }
            // A broken hex value is recorded under its first line number, whichever line broke it
            // off.
            if (!reason.empty()) content_.skipped.push_back({lineNo, "expected " + reason});
        }
        return true;
    }

private:
    int LineNumber() const { return static_cast<int>(index_) + 1; }

    bool ParseKeyLine(std::string_view line, RegFileKey& key, std::string& reason) {
        // line was trimmed on the right, so ] must be the last non-blank character. "[]" passes
        // this check, but its empty root name then fails the root test.
        if (line.size() < 2 || line.back() != ']') {
            reason = "] at the end of the key line";
            return false;
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        key.line = LineNumber();
        if (!inner.empty() && inner.front() == '-') {
            key.remove = true;
            inner.remove_prefix(1);
        }
        size_t slash = inner.find('\\');
        std::string_view root = inner.substr(0, slash);
        if (!IsRootKeyText(root)) {
            reason = std::string("a key path beginning with ") + kRootNames;
            return false;
        }
        key.root = RootKeyFromText(root);
        // Backslashes at the end name no key of their own: [...\Sub\] is [...\Sub].
        std::string_view path =
            slash == std::string_view::npos ? std::string_view() : inner.substr(slash + 1);
        while (!path.empty() && path.back() == '\\')
            path.remove_suffix(1);
        key.path = std::string(path);
        // Deleting a root is refused; [-HKEY_CURRENT_USER\] also ends here once its trailing
        // backslash is dropped.
        if (key.remove && key.path.empty()) {
            reason = "a key below the root: a root key cannot be deleted";
            return false;
        }
        return true;
    }

    // A text in double quotes starting at pos; pos ends after the closing quote.
    static bool ParseQuoted(std::string_view line, size_t& pos, std::string& out,
                            std::string& reason) {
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
            // A backslash as the last character ends the loop and reports the missing closing
            // quote.
            if (++i == line.size()) break;
            switch (line[i]) {
            case '\\':
            case '"':
                out.push_back(line[i]);
                break;
            case 'n': // Wine's regedit writes these two
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            default:
                reason = "\\\\ or \\\" after a backslash in quotes (a backslash in a name or "
                         "string is written \\\\)";
                return false;
            }
        }
        reason = "a closing \" in the quoted text";
        return false;
    }

    bool ParseValueLine(std::string_view line, RegFileValue& value, std::string& reason) {
        size_t pos = 0;
        // @ names the default value, and value.name stays empty.
        if (line.front() == '@') {
            pos = 1;
        } else if (!ParseQuoted(line, pos, value.name, reason)) {
            return false;
        }
        std::string_view rest = TrimLeft(line.substr(pos));
        if (rest.empty() || rest.front() != '=') {
            reason = "= after the value name";
            return false;
        }
        rest = TrimLeft(rest.substr(1));
        // - means delete only when nothing but a ; comment follows it, so "-1" falls through and
        // is rejected as unknown data.
        if (!rest.empty() && rest.front() == '-' && OnlyCommentLeft(rest.substr(1))) {
            value.remove = true;
            return true;
        }
        if (!rest.empty() && rest.front() == '"') {
            std::string text;
            size_t end = 0;
            if (!ParseQuoted(rest, end, text, reason)) return false;
            if (!OnlyCommentLeft(rest.substr(end))) {
                reason = "the end of the line or a ; comment after the closing \"";
                return false;
            }
            // Quoted text is stored as REG_SZ in the registry's string form with a NUL appended.
            value.type = kRegSz;
            value.data = RegStringFromUtf8(text);
            AppendRegNul(value.data);
            return true;
        }
        if (StartsWithIgnoreCase(rest, "dword:")) {
            std::string_view digits = TrimLeft(rest.substr(6));
            std::uint32_t number = 0;
            size_t used = 0;
            // For "dword:0000001f", number is 31, stored little-endian as 1F 00 00 00. Nine
            // digits, or anything after them other than a ; comment, reject the line.
            if (!ReadHexRun(digits, 8, number, used) || !OnlyCommentLeft(digits.substr(used))) {
                reason = "1 to 8 hexadecimal digits after dword:";
                return false;
            }
            value.type = kRegDword;
            value.data = {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                          static_cast<std::uint8_t>(number >> 16),
                          static_cast<std::uint8_t>(number >> 24)};
            return true;
        }
        if (StartsWithIgnoreCase(rest, "hex:")) {
            value.type = kRegBinary;
            return ParseHexData(rest.substr(4), value, reason);
        }
        if (StartsWithIgnoreCase(rest, "hex(")) {
            size_t used = 0;
            if (!ReadHexRun(rest.substr(4), 8, value.type, used) ||
                rest.substr(4 + used, 2) != "):") {
                reason = "hex(N): with N the value type in 1 to 8 hexadecimal digits";
                return false;
            }
            return ParseHexData(rest.substr(6 + used), value, reason);
        }
        reason = "a quoted string, dword:, hex:, hex(N): or - after =";
        return false;
    }

    // Comma-separated bytes, continued after a backslash on the next line that is neither
    // blank nor a ; comment. A line that breaks the data off goes with the value.
    bool ParseHexData(std::string_view first, RegFileValue& value, std::string& reason) {
        RegBytes bytes;
        HexLineEnd end = ReadHexLine(first, true, bytes);
        while (end == HexLineEnd::Continued) {
            size_t next = index_ + 1;
            while (next < lines_.size()) {
                std::string_view t = TrimLeft(lines_[next]);
                if (!t.empty() && t.front() != ';') break;
                ++next;
            }
            // With no further data line, index_ moves to the last line so that Run's loop ends.
            // The bytes read so far are kept and the value is accepted.
            if (next == lines_.size()) { // the end of the file ends the data
                index_ = next - 1;
                break;
            }
            // index_ moves onto the continuation line, so Run does not read that line again and a
            // malformed line is reported with its own number.
            index_ = next;
            end = ReadHexLine(TrimLeft(lines_[next]), false, bytes);
        }
        if (end == HexLineEnd::Malformed) {
            reason = "hexadecimal bytes separated by commas (01,ab,...), a backslash only after "
                     "a comma";
            if (LineNumber() != value.line)
                reason += "; the data breaks off on line " + std::to_string(LineNumber());
            return false;
        }
        // String types get the editor's text handling; every other type keeps its bytes exactly as
        // read.
        value.data = IsStringType(value.type) ? StringTypeData(std::move(bytes), content_.regedit4)
                                              : std::move(bytes);
        return true;
    }

    RegFileContent& content_;
    std::vector<std::string_view> lines_;
    size_t index_ = 0;
    // Set by Run for each key line and read for every value line that follows it.
    bool keyOpen_ = false; // the last key line was a valid [key]
};

} // namespace

bool ParseRegText(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                  std::string& error) {
    // content is reset before parsing and again on failure, so a file without a head leaves it
    // empty.
    content = RegFileContent{};
    std::string text = DecodeRegFileText(bytes);
    if (Parser(content).Run(text)) return true;
    content = RegFileContent{};
    error = std::string(fileName) + ", line 1: expected the head \"" + std::string(kHead5) +
            "\" or \"" + std::string(kHead4) + "\"";
    return false;
}

} // namespace tq
