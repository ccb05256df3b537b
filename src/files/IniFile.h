#pragma once
// INI text files (Settings.dat, language files, backup index files): "[Section]" lines and
// "Key=Value" lines. Section and key names compare ignoring ASCII case. Every other line
// (comments, blank lines, text that is not INI at all) is kept byte for byte when a key is
// written. A UTF-8 byte order mark is accepted and kept.

#include <string>
#include <string_view>
#include <vector>

namespace tq {

// Longest section, key and value the settings functions handle, in characters. File paths
// have no such limit here: they follow the platform's.
constexpr size_t kIniTextLimit = 255;

// One INI file's text in memory.
class TIniFile {
public:
    TIniFile() = default;
    explicit TIniFile(std::string_view bytes) { Parse(bytes); }

    void Parse(std::string_view bytes);
    std::string ToText() const;

    // The key's value, trimmed; defaultValue when the section or key is missing (the first
    // of repeated sections or keys counts).
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue = {}) const;
    bool SectionExists(std::string_view section) const;
    // Sets the key, adding the section and the key when missing. False (nothing changed)
    // for names or values that would break the file's line structure: a line break
    // anywhere, "=" in a key, "]" in a section, an empty key or names that would read back
    // differently after trimming.
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

private:
    struct Line {
        std::string text; // without its line break
        std::string eol;  // "\r\n", "\n", "\r" or "" for a last line without one
    };
    int FindSection(std::string_view section) const; // index of its header line or -1
    int FindKey(int sectionLine, std::string_view key) const;

    bool bom_ = false;
    std::vector<Line> lines_;
};

// The key's value from the file, read anew on every call; empty when the file, section or
// key is missing. Section, key and value are cut to 255 characters.
std::string ReadIniString(std::string_view filePath, std::string_view section,
                          std::string_view key);
// Writes the one key: creates the file's folder (on a fixed drive) and the file when
// missing, clears a read-only attribute, then replaces the file in one step (a temporary
// file next to it, renamed over it), so an interrupted write never leaves half a file.
// Nothing is written for a path without folder. True when the file was written.
bool WriteIniString(std::string_view filePath, std::string_view section, std::string_view key,
                    std::string_view value);

// The first maxChars UTF-8 characters of text (a character is never split).
std::string CutToCharacters(std::string_view text, size_t maxChars);

// The key's value as a whole number (blanks around it and a leading "+" allowed);
// defaultValue when the value is missing or not a whole number.
int ReadIniInteger(std::string_view filePath, std::string_view section, std::string_view key,
                   int defaultValue);

} // namespace tq
