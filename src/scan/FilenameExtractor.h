#pragma once
// Lifting file names out of free registry text: command lines with switches, lists joined
// by semicolons, paths glued to other words.
//
// Offsets in this interface count from 0. Texts are UTF-8: every byte from 0x80 up is a
// file-name character and a letter without case, so names in any script pass through the
// machine whole and never decide a letter-case test.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

using TFileProbe = std::function<bool(std::string_view path)>;

// ---- character classes and path parts ---------------------------------------------------

inline bool IsAsciiLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline bool IsAsciiDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
// Any character except " * / : < > ? \ and |.
bool IsFileNameChar(unsigned char c);
// 1 upper-case letter, 2 lower-case letter, 0 no case (digits, signs, bytes from 0x80 up).
int LetterCase(unsigned char c);

// The text up to and including its last backslash or colon (empty when it has neither).
std::string_view FolderPart(std::string_view path);
// The rest of the text after FolderPart.
std::string_view FileNamePart(std::string_view path);
// The file name part from its last dot on, dot included; empty when it has no dot.
std::string_view ExtensionOf(std::string_view path);

// ---- extensions -------------------------------------------------------------------------

// Index into CommonExtensions of the first one that stands in text right after the dot at
// dotOffset, compared in the letter case given (1 upper, 2 lower); -1 when none, and always
// for letterCase 0.
int KnownExtensionAt(std::string_view text, int letterCase, size_t dotOffset);
// The extension (one leading dot allowed, any ASCII letter case) is in KnownExtensions.
bool IsKnownExtension(std::string_view extension);

// ---- extraction ---------------------------------------------------------------------------

// Drive paths found in text, each running from its drive letter to the end of a plausible
// extension. May hold duplicates. "C:\Program Files\App\app.exe /s" gives
// "C:\Program Files\App\app.exe".
std::vector<std::string> ExtractFileNames(std::string_view text);

// Text cut before the first of ? * " / < > |, then before a second drive colon (":\" from
// offset 2 on), then before any colon from offset 2 on, and with cutDoubleBackslash before
// the first "\\".
std::string CutToFirstPath(std::string_view text, bool cutDoubleBackslash);

} // namespace tq
