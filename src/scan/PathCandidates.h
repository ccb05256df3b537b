#pragma once
// Complete file names proposed for the dots of a text: where does each extension end?
// Every guess is a prefix of the text, ranked by how plausible its extension looks.

#include <string>
#include <string_view>
#include <vector>

#include "scan/FilenameExtractor.h"

namespace tq {

// Extensions that may follow a dot: base is the text before the dot, rest the (at most 10)
// characters after it. Known extensions first, then cuts at a drive letter and at separator
// characters, then the best-reading short prefix and a three-character form.
std::vector<std::string> GuessExtensions(std::string_view base, std::string_view rest);

// Keeps the best-scoring entries (ExtensionScore) of a list of two or more, best first when
// three or more.
void RankCandidates(std::vector<std::string>& list);

// Valid drive paths made of the text up to one of its dots and a guessed extension,
// without duplicates, ranked.
std::vector<std::string> CandidatesFromDots(std::string_view text);
// CandidatesFromDots of every drive path in the text, in order.
std::vector<std::string> ExtractPathCandidates(std::string_view text);

// The entry that looks most like a path (PathScore), the first of equals; the first entry
// when none scores above 0; empty for an empty list.
std::string BestOf(const std::vector<std::string>& list);

// The most plausible file name of a text: the text itself when it is an existing file
// (asked through fileExists), else the best path candidate, else the text when it is a bare
// file name with an extension; empty otherwise.
std::string ExtractFileReference(std::string_view text, const TFileProbe& fileExists);
// The same, asking SafeFileExists.
std::string ExtractFileReference(std::string_view text);

} // namespace tq
