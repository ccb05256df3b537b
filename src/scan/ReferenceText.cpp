#include "scan/ReferenceText.h"

#include <algorithm>

#include "scan/FilenameExtractor.h"

namespace tq {

namespace {

constexpr size_t npos = std::string_view::npos;
// The longest extension WholeFileName completes, dot not counted: Windows' own files have
// extensions of up to twelve letters ("msstyles", "appxmanifest"); a longer run of letters
// after the dot is taken for text glued to the name.
constexpr size_t kLongestExtension = 12;

bool IsLineBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

bool LacksExtension(std::string_view path) {
    const std::string_view name = FileNamePart(path);
    return !name.empty() && name.find('.') == npos;
}

size_t ArgumentSplit(std::string_view text, size_t n) {
    for (size_t at = text.find(' '); at != npos;) {
        size_t next = at;
        while (next < text.size() && text[next] == ' ')
            ++next;
        if (next < text.size() && (text[next] == '-' || text[next] == '/') && n-- == 0) return at;
        at = text.find(' ', next);
    }
    return 0;
}

std::string WholeFileName(std::string_view text, std::string_view reference) {
    const size_t at = text.find(reference);
    const size_t dot = reference.rfind('.');
    if (at == npos || reference.empty() || dot == npos || dot + 1 == reference.size() ||
        reference.find('\\', dot) != npos)
        return std::string(reference);
    const int letterCase = LetterCase(static_cast<unsigned char>(reference.back()));
    size_t end = at + reference.size();
    while (end < text.size() &&
           (IsAsciiDigit(static_cast<unsigned char>(text[end])) ||
            (IsAsciiLetter(static_cast<unsigned char>(text[end])) &&
             (letterCase == 0 || LetterCase(static_cast<unsigned char>(text[end])) == letterCase))))
        ++end;
    if (end - (at + dot + 1) > kLongestExtension) return std::string(reference);
    return std::string(text.substr(at, end - at));
}

std::string_view LineNamingTheFile(std::string_view text) {
    size_t first = 0;
    while (first < text.size() && IsLineBreak(text[first]))
        ++first;
    const size_t drive = text.find(":\\");
    size_t start = first;
    if (drive != npos) {
        // The line the drive path is on starts after the last break before it.
        start = drive;
        while (start > 0 && !IsLineBreak(text[start - 1]))
            --start;
    }
    // Asked for every analysed text, nearly all of one line: two byte searches, not a
    // search for either byte at every position.
    const size_t end = std::min(text.find('\r', start), text.find('\n', start));
    if (start == 0 && end == npos) return text;
    return text.substr(start, end == npos ? npos : end - start);
}

} // namespace tq
