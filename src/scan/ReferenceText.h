#pragma once
// How Windows reads the file a command line or list names, where that differs from the
// plain text: a program named without its extension, a file or folder followed by its
// arguments, the complete name of a file whose extension the candidate guesses cut short,
// and the one item of a multi-string that names the file. Pure text: nothing here asks the
// file system.

#include <array>
#include <string>
#include <string_view>

namespace tq {

// The extensions the shell tries, in its order, for a program named without one
// (CreateProcess itself tries ".exe"; PATHEXT names the others).
inline constexpr std::array<std::string_view, 4> kProgramExtensions = {".com", ".exe", ".bat",
                                                                       ".cmd"};

// A path whose file name part is not empty and holds no dot: a program so named is run by
// adding one of kProgramExtensions.
bool LacksExtension(std::string_view path);

// Where the text splits into a leading path and its arguments: for the n-th (0-based) run of
// spaces, counted from the left, after which the text goes on with a switch ("-x", "/x"),
// the length of the path before it; 0 when there is no such run.
size_t ArgumentSplit(std::string_view text, size_t n);

// reference is a prefix of text from one of its drive letters whose extension may have been
// guessed short ("services.ms" for "services.msc"): the reference with its extension run on
// to the end of the word it starts in text (letters and digits, in one letter case, at most
// six characters in all); the reference unchanged when text goes on otherwise.
std::string WholeFileName(std::string_view text, std::string_view reference);

// The line (multi-string item) of text that holds its first drive path, or its first
// non-empty line when it holds none; the text itself when it is one line.
std::string_view LineNamingTheFile(std::string_view text);

} // namespace tq
