#pragma once
// Plausibility scores of texts that might be file names. Higher is more plausible; both
// text scores give 0 for texts shorter than 2 bytes. Counts are per byte; only ASCII letters
// have a letter case (bytes from 0x80 up are letters without case).

#include <string_view>

namespace tq {

// How much a text looks like a path: path characters, a low spread of byte values and a
// natural mix of letter cases score high.
int PathScore(std::string_view text);
// How much a text looks like readable text: printable bytes score, balanced brackets and
// runs of dots do not.
int TextScore(std::string_view text);
// TextScore of a valid drive path, adjusted by its extension: known extensions and three
// letters score, separator characters and long extensions do not. 0 for an invalid path or
// one without extension.
int ExtensionScore(std::string_view path);

} // namespace tq
