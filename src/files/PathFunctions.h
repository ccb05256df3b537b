#pragma once
// Path texts in Windows form ("C:\Dir\File.exe"). Pure text operations: nothing here asks
// the file system.

#include <string>
#include <string_view>

namespace tq {

// An empty text becomes suffix; otherwise suffix is appended unless the text already ends
// with it.
void EnsureTrailing(std::string& text, char suffix);
// A copy without one trailing backslash (only one is removed).
std::string StripTrailingBackslash(std::string_view text);
// "C:\a\b" and "C:\a\b\" give "C:\a\"; empty when there is no backslash left or the path
// has at most one character.
std::string ParentFolder(std::string_view path);
// The text up to and including its last backslash; empty when it has none.
std::string ExtractFolder(std::string_view path);
// The file name part (after the last backslash or colon) cut before the first occurrence,
// ignoring case, of its extension: "C:\dir\x.exe.exe" gives "x".
std::string FileNameWithoutExt(std::string_view path);
// Every "\\" collapsed to one backslash until none is left; empty when the text had none.
std::string CollapseDoubleBackslashes(std::string_view text);

} // namespace tq
