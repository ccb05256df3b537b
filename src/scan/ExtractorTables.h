#pragma once
// Constant tables of the file reference heuristics: the extensions the extractor knows,
// the characters that end an extension or a path guess, and the files of a mail client whose
// references are never examined. Shared by every scanner thread; never written.
//
// Registry texts are UTF-8. The separator characters outside ASCII (diaeresis, acute accent,
// one half, section sign, currency sign, pound sign, euro sign) are matched as their whole
// UTF-8 sequences, never as single bytes: a lone byte would split letters such as "è".

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace tq {

// Searched in this order when an extension is cut back to a known one ("html" before "htm").
inline constexpr std::array<std::string_view, 29> CommonExtensions = {
    "class", "html", "java", "jpeg", "mpeg", "jude", "exe", "dll", "ocx", "vcx",
    "dat",   "inf",  "ini",  "reg",  "zip",  "rar",  "jar", "ace", "bmp", "ico",
    "tmp",   "jpg",  "gif",  "mp3",  "avi",  "txt",  "doc", "htm", "pdf"};

// The same, upper case (an extension is compared in the case of its first letter).
extern const std::array<std::string_view, 29> CommonExtensionsUpper;

// Lower-case extensions without dot, sorted by byte value for binary search.
std::span<const std::string_view> KnownExtensions();

// A set of separator characters, each one ASCII byte or one UTF-8 sequence.
class TSeparatorSet {
public:
    constexpr explicit TSeparatorSet(std::span<const std::string_view> characters)
        : characters_(characters) {
        for (std::string_view c : characters)
            leads_[static_cast<unsigned char>(c[0])] = true;
    }
    // Length in bytes of the separator that begins at text[offset], 0 when none does.
    size_t MatchAt(std::string_view text, size_t offset) const;
    // Offset of the first separator in text, npos when none.
    size_t FindFirst(std::string_view text) const;
    std::span<const std::string_view> Characters() const { return characters_; }

private:
    std::span<const std::string_view> characters_;
    std::array<bool, 256> leads_{}; // first bytes of the separators, for a quick reject
};

// Characters that may end an extension guess (40, the dot among them).
extern const TSeparatorSet ExtensionSeparators;
// The same without the dot: each one in an extension lowers its score.
extern const TSeparatorSet BadExtensionChars;
// The characters a candidate is cut at, in the order they are tried.
extern const std::array<std::string_view, 21> CutSeparators;
// Files of another maker's mail client; a text naming one is never examined.
extern const std::array<std::string_view, 17> MailClientFiles;

} // namespace tq
