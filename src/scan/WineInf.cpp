#include "scan/WineInf.h"

#include <map>
#include <vector>

#include "platform/CaseFold.h"

namespace tq {
namespace {

constexpr unsigned kDeleteValue = 0x4;
constexpr unsigned kKeyOnly = 0x10;
constexpr unsigned kKeyOnlyCommon = 0x2000;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// One physical line without its comment; continues is set when a '\' outside quotes ends it
// (the backslash is left out).
std::string_view WithoutComment(std::string_view line, bool& continues) {
    bool quoted = false;
    size_t end = line.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) {
            end = i;
            break;
        }
    }
    std::string_view content = TrimBlanks(line.substr(0, end));
    continues = !content.empty() && content.back() == '\\' && !(quoted && end == line.size());
    if (continues) content.remove_suffix(1);
    return content;
}

// The logical lines of the text: comments gone, continued lines joined.
std::vector<std::string> LogicalLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<std::string> lines;
    std::string joined;
    bool joining = false;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        const std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        bool continues = false;
        const std::string_view content = WithoutComment(line, continues);
        if (!joining) joined.clear();
        joined.append(content);
        joining = continues;
        if (!joining && !joined.empty()) lines.push_back(joined);
    }
    if (joining && !joined.empty()) lines.push_back(joined);
    return lines;
}

// A line split as the setup library splits it: "key = field, field, ..." or fields alone.
// Quotes are taken off ("" inside them is one quote); blanks outside quotes at either end
// of a field are dropped.
struct TInfLine {
    bool HasKey = false;
    std::string Key;
    std::vector<std::string> Fields;
};

TInfLine SplitLine(std::string_view line) {
    TInfLine out;
    std::string field;
    size_t keep = 0; // the field's length up to its last quoted or non-blank character
    bool quoted = false;
    bool sawComma = false;
    auto finish = [&] {
        field.resize(keep);
        std::string done = std::move(field);
        field.clear();
        keep = 0;
        return done;
    };
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
            keep = field.size();
        } else if (c == '"') {
            quoted = true;
            keep = field.size();
        } else if (c == ',') {
            out.Fields.push_back(finish());
            sawComma = true;
        } else if (c == '=' && !sawComma && !out.HasKey) {
            out.Key = finish();
            out.HasKey = true;
        } else if (!IsBlank(c) || !field.empty()) {
            field += c;
            if (!IsBlank(c)) keep = field.size();
        }
    }
    out.Fields.push_back(finish());
    return out;
}

using TStrings = std::map<std::string, std::string>; // folded name -> text

// %name% replaced from the [Strings] section, %% by one %. Other names (the numbered
// folders the setup library knows) stay as written: no entry's name depends on them.
std::string Substituted(std::string_view text, const TStrings& strings) {
    std::string out;
    while (!text.empty()) {
        const size_t open = text.find('%');
        const size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(0, open));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        const auto found = strings.find(FoldCase(name));
        if (name.empty())
            out += '%';
        else if (found != strings.end())
            out += found->second;
        else
            out.append(text.substr(open, close - open + 1));
        text.remove_prefix(close + 1);
    }
    out.append(text);
    return out;
}

// Flags as the setup library reads a number: "0x" hexadecimal, else decimal; 0 when the
// field holds no number.
unsigned ParseFlags(std::string_view text) {
    unsigned base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned value = 0;
    for (const char c : text) {
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * base + digit;
    }
    return value;
}

// The long root name of an .inf root abbreviation; empty for HKR and anything unknown.
std::string_view RootName(std::string_view root) {
    static constexpr std::pair<std::string_view, std::string_view> kRoots[] = {
        {"HKLM", "HKEY_LOCAL_MACHINE"},
        {"HKCU", "HKEY_CURRENT_USER"},
        {"HKCR", "HKEY_LOCAL_MACHINE\\Software\\Classes"},
        {"HKU", "HKEY_USERS"},
    };
    for (const auto& [shortName, longName] : kRoots)
        if (EqualsIgnoreAsciiCase(root, shortName)) return longName;
    return {};
}

std::string_view WithoutBackslashes(std::string_view path) {
    while (!path.empty() && path.front() == '\\')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == '\\')
        path.remove_suffix(1);
    return path;
}

// The root names and views below are written folded already (FoldCase gives upper case):
// they are compared with every reported item.
bool ReplacePrefix(std::string& folded, std::string_view prefix, std::string_view with) {
    if (!folded.starts_with(prefix)) return false;
    if (folded.size() > prefix.size() && folded[prefix.size()] != '\\') return false;
    folded.replace(0, prefix.size(), with);
    return true;
}

// The folded paths under which the entries of a reported key are kept: the key itself and
// the names it stands for (see WritesKey).
std::vector<std::string> CanonicalKeys(std::string_view key) {
    constexpr std::string_view kSoftware = "HKEY_LOCAL_MACHINE\\SOFTWARE";
    constexpr std::string_view kClasses = "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES";
    constexpr std::string_view kUsers = "HKEY_USERS\\";
    std::string folded = FoldCase(WithoutBackslashes(key));
    ReplacePrefix(folded, "HKEY_CLASSES_ROOT", kClasses);
    std::vector<std::string> keys{folded};
    if (folded.starts_with(kUsers)) {
        const size_t slash = folded.find('\\', kUsers.size());
        const std::string_view user =
            std::string_view(folded).substr(kUsers.size(), slash - kUsers.size());
        if (slash != std::string::npos && !user.ends_with("_CLASSES"))
            keys.push_back("HKEY_CURRENT_USER" + folded.substr(slash));
    }
    for (size_t i = 0, n = keys.size(); i < n; ++i) {
        std::string native = keys[i];
        if (ReplacePrefix(native, "HKEY_LOCAL_MACHINE\\SOFTWARE\\CLASSES\\WOW6432NODE", kClasses) ||
            ReplacePrefix(native, "HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432NODE", kSoftware))
            keys.push_back(native);
    }
    return keys;
}

} // namespace

TWineInfEntries TWineInfEntries::Parse(std::string_view text) {
    // Sections hold their lines in order; [Strings] and the AddReg= lists are read first,
    // as they may come after the sections that use them.
    std::vector<std::pair<std::string, std::string>> lines; // folded section, line
    std::string section;
    for (std::string& line : LogicalLines(text)) {
        if (line.front() == '[') {
            const size_t close = line.find(']');
            section = FoldCase(TrimBlanks(std::string_view(line).substr(1, close - 1)));
            continue;
        }
        lines.emplace_back(section, std::move(line));
    }
    TStrings strings;
    std::set<std::string> addReg;
    const std::string stringsSection = FoldCase("Strings");
    for (const auto& [name, line] : lines) {
        const TInfLine split = SplitLine(line);
        if (!split.HasKey) continue;
        if (name == stringsSection) strings[FoldCase(split.Key)] = split.Fields.front();
        if (EqualsIgnoreAsciiCase(split.Key, "AddReg"))
            for (const std::string& field : split.Fields)
                if (!field.empty()) addReg.insert(FoldCase(field));
    }

    TWineInfEntries entries;
    for (const auto& [name, line] : lines) {
        if (!addReg.contains(name)) continue;
        const TInfLine split = SplitLine(line);
        if (split.HasKey || split.Fields.size() < 2) continue;
        const std::string_view root = RootName(split.Fields[0]);
        if (root.empty()) continue;
        const std::string subkey = Substituted(split.Fields[1], strings);
        if (WithoutBackslashes(subkey).empty()) continue;
        const unsigned flags =
            split.Fields.size() > 3 ? ParseFlags(Substituted(split.Fields[3], strings)) : 0;
        if (flags & kDeleteValue) continue;
        if (split.Fields.size() < 3 || (flags & (kKeyOnly | kKeyOnlyCommon))) {
            entries.Add(root, subkey, nullptr);
        } else {
            const std::string value = Substituted(split.Fields[2], strings);
            entries.Add(root, subkey, &value);
        }
    }
    return entries;
}

void TWineInfEntries::Add(std::string_view root, std::string_view subkey,
                          const std::string* value) {
    std::string key(root);
    key.append("\\").append(WithoutBackslashes(subkey));
    key = FoldCase(key);
    // Every key between the root and this one is created with it.
    for (size_t at = key.find('\\', root.size() + 1); at != std::string::npos;
         at = key.find('\\', at + 1))
        keys_.insert(key.substr(0, at));
    keys_.insert(key);
    if (value) values_.insert(key + '\n' + FoldCase(*value));
}

bool TWineInfEntries::WritesKey(std::string_view key) const {
    for (const std::string& canonical : CanonicalKeys(key))
        if (keys_.contains(canonical)) return true;
    return false;
}

bool TWineInfEntries::WritesValue(std::string_view key, std::string_view value) const {
    const std::string name = FoldCase(value);
    for (const std::string& canonical : CanonicalKeys(key))
        if (values_.contains(canonical + '\n' + name)) return true;
    return false;
}

} // namespace tq
