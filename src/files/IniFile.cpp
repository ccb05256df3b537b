#include "files/IniFile.h"

#include <atomic>
#include <charconv>

#include "platform/CaseFold.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/PathFunctions.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kNewLine = "\r\n";

bool IsComment(std::string_view trimmed) {
    return !trimmed.empty() && (trimmed.front() == ';' || trimmed.front() == '#');
}

// The section name of a "[Name]" line, or false when the line is no section header.
bool SectionHeader(std::string_view line, std::string& name) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() != '[') return false;
    size_t close = trimmed.find(']');
    name = Trim(std::string_view(trimmed).substr(1, close == std::string::npos ? std::string::npos
                                                                               : close - 1));
    return true;
}

// Splits a "Key=Value" line; false for blank lines, comments and lines without "=".
bool KeyLine(std::string_view line, std::string& key, std::string& value) {
    std::string trimmed = Trim(line);
    if (trimmed.empty() || IsComment(trimmed) || trimmed.front() == '[') return false;
    size_t eq = trimmed.find('=');
    if (eq == std::string::npos) return false;
    key = Trim(std::string_view(trimmed).substr(0, eq));
    value = Trim(std::string_view(trimmed).substr(eq + 1));
    return true;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

} // namespace

std::string CutToCharacters(std::string_view text, size_t maxChars) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A UTF-8 character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == maxChars)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// ---- TIniFile ----------------------------------------------------------------------------

void TIniFile::Parse(std::string_view bytes) {
    lines_.clear();
    bom_ = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
    if (bom_) bytes.remove_prefix(kUtf8Bom.size());
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.push_back({std::string(bytes.substr(start)), ""});
            break;
        }
        size_t eolLength =
            (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ? 2 : 1;
        lines_.push_back({std::string(bytes.substr(start, end - start)),
                          std::string(bytes.substr(end, eolLength))});
        start = end + eolLength;
    }
}

std::string TIniFile::ToText() const {
    std::string text = bom_ ? std::string(kUtf8Bom) : std::string();
    for (const Line& line : lines_) {
        text += line.text;
        text += line.eol;
    }
    return text;
}

int TIniFile::FindSection(std::string_view section) const {
    const std::string wanted = Trim(section);
    std::string name;
    for (size_t i = 0; i < lines_.size(); ++i)
        if (SectionHeader(lines_[i].text, name) && EqualsIgnoreAsciiCase(name, wanted))
            return static_cast<int>(i);
    return -1;
}

int TIniFile::FindKey(int sectionLine, std::string_view key) const {
    const std::string wanted = Trim(key);
    std::string name;
    std::string value;
    for (size_t i = static_cast<size_t>(sectionLine) + 1; i < lines_.size(); ++i) {
        if (SectionHeader(lines_[i].text, name)) break;
        if (KeyLine(lines_[i].text, name, value) && EqualsIgnoreAsciiCase(name, wanted))
            return static_cast<int>(i);
    }
    return -1;
}

bool TIniFile::SectionExists(std::string_view section) const {
    return FindSection(section) >= 0;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    int sectionLine = FindSection(section);
    if (sectionLine < 0) return std::string(defaultValue);
    int keyLine = FindKey(sectionLine, key);
    if (keyLine < 0) return std::string(defaultValue);
    std::string name;
    std::string value;
    KeyLine(lines_[static_cast<size_t>(keyLine)].text, name, value);
    return value;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string sectionName = Trim(section);
    const std::string keyName = Trim(key);
    // Anything that would not read back as the same section, key and value is refused: a
    // line break in a value would otherwise smuggle extra keys into the file.
    if (HasLineBreakOrNul(section) || HasLineBreakOrNul(key) || HasLineBreakOrNul(value) ||
        sectionName.find(']') != std::string::npos || keyName.empty() ||
        keyName.find('=') != std::string::npos || keyName.front() == '[' || IsComment(keyName))
        return false;
    const std::string newLine = keyName + "=" + Trim(value);

    auto insertAt = [&](size_t index, std::string text) {
        // The line before gets a line break if it was the file's unterminated last line.
        if (index > 0 && lines_[index - 1].eol.empty()) lines_[index - 1].eol = kNewLine;
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                      Line{std::move(text), std::string(kNewLine)});
    };

    int sectionLine = FindSection(sectionName);
    if (sectionLine < 0) {
        if (!lines_.empty() && !Trim(lines_.back().text).empty()) insertAt(lines_.size(), "");
        insertAt(lines_.size(), "[" + sectionName + "]");
        insertAt(lines_.size(), newLine);
        return true;
    }
    int keyLine = FindKey(sectionLine, keyName);
    if (keyLine >= 0) {
        // Keep the key's spelling as found in the file.
        std::string oldKey;
        std::string oldValue;
        KeyLine(lines_[static_cast<size_t>(keyLine)].text, oldKey, oldValue);
        lines_[static_cast<size_t>(keyLine)].text = oldKey + "=" + Trim(value);
        return true;
    }
    // A new key goes after the section's last non-blank line, so blank lines that separate
    // it from the next section stay where they are.
    size_t last = static_cast<size_t>(sectionLine);
    std::string name;
    for (size_t i = last + 1; i < lines_.size() && !SectionHeader(lines_[i].text, name); ++i)
        if (!Trim(lines_[i].text).empty()) last = i;
    insertAt(last + 1, newLine);
    return true;
}

// ---- one key at a time -------------------------------------------------------------------

std::string ReadIniString(std::string_view filePath, std::string_view section,
                          std::string_view key) {
    // The limit is for what the file holds: the path is the platform's business (a program
    // folder deep enough made every settings read fail).
    const std::string path(filePath);
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes)) return {};
    TIniFile ini(bytes);
    return CutToCharacters(ini.ReadString(CutToCharacters(section, kIniTextLimit),
                                          CutToCharacters(key, kIniTextLimit)),
                           kIniTextLimit);
}

bool WriteIniString(std::string_view filePath, std::string_view section, std::string_view key,
                    std::string_view value) {
    static std::atomic<uint32_t> serial{0};
    const std::string path(filePath);
    const std::string folder = ExtractFolder(path);
    if (folder.empty()) return false;
    std::string temporary;
    try {
        if (!SafeDirectoryExists(folder)) ForceFolders(folder);
        if (!SafeFileExists(path)) CreateEmptyFile(path);
        ClearFileAttribute(path, platform::kAttrReadOnly);

        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) return false; // never clobber unread text
        TIniFile ini(bytes);
        if (!ini.WriteString(CutToCharacters(section, kIniTextLimit),
                             CutToCharacters(key, kIniTextLimit),
                             CutToCharacters(value, kIniTextLimit)))
            return false;

        // Written next to the file and renamed over it: the settings file is either the old
        // one or the new one, never half of either.
        temporary = path + "." + std::to_string(platform::TickCount()) + "-" +
                    std::to_string(serial.fetch_add(1)) + ".tmp";
        if (platform::WriteWholeFile(temporary, ini.ToText()) &&
            platform::RenameFile(temporary, path))
            return true;
        platform::RemoveFile(temporary);
        return false;
    } catch (...) {
        if (!temporary.empty()) {
            try {
                platform::RemoveFile(temporary);
            } catch (...) {
            }
        }
        return false;
    }
}

int ReadIniInteger(std::string_view filePath, std::string_view section, std::string_view key,
                   int defaultValue) {
    const std::string text = Trim(ReadIniString(filePath, section, key));
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return defaultValue; // "+-5" is no number
    }
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return defaultValue;
    return value;
}

} // namespace tq
