#pragma once
// Registry editor text (.reg files): reading into a RegistryStore and writing a key tree.
//
// Reading takes from a file what the Windows registry editor imports from it, and skips what
// it skips.
//
// The file: the first line is the head "Windows Registry Editor Version 5.00" or "REGEDIT4"
// (exact case, blanks around it allowed; not after a blank line, which regedit refuses too).
// A file without one of them is no .reg file: it fails with an error naming the file, line 1
// and the heads expected, and nothing is applied.
// Encodings: UTF-16LE after a BOM; otherwise 8-bit text, with or without a UTF-8 BOM, decoded
// line by line: a line that is valid UTF-8 is read as UTF-8, any other line as Windows-1252
// (so one stray byte spoils one line, not every name in the file).
//
// The lines after the head, each with leading blanks ignored:
// - blank lines and lines starting with ; or # are comments, even when they end in \;
// - [key] and [-key] with a long root name (HKEY_LOCAL_MACHINE ..., any case; no
//   abbreviations), "]" as the last character; [-key] deletes the key with its tree;
//   backslashes at the end of the path are dropped ([...\Sub\] is [...\Sub]);
// - "name"=data or @=data for the default value, blanks allowed around =, where data is
//   "text" (escapes \\ and \" only, also \n and \r as Wine writes them; not \0),
//   dword: with 1 to 8 hexadecimal digits (blanks after the colon allowed), hex: or hex(N):
//   with N of 1 to 8 hexadecimal digits (any value type), or - to delete the value.
//   After the data only blanks and a ; comment may follow (a # there is no comment).
// - Hex bytes are comma-separated pairs of digits; a trailing comma ends the data, and a
//   backslash after a comma (or right after the colon) continues it on the next line that is
//   neither blank nor a ; comment; that line must start with a byte. A backslash at the end
//   of the file ends the data.
// - Data of hex(1), hex(2) and hex(7) is text: in a REGEDIT4 file 8-bit text that becomes
//   UTF-16LE, in a 5.00 file UTF-16LE. Text whose last whole character is no NUL gets one
//   (in a 5.00 file an odd last byte is dropped first; after a NUL it stays).
// Any other line is skipped and recorded in RegFileContent::skipped with its line number and
// what was expected, as is a value line after a [-key] or a skipped key line, and a value
// whose data breaks off on a continuation line (that line is taken with it). The rest of the
// file is still read.
//
// Writing produces 5.00 text, which regedit expects as UTF-16LE with a BOM.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/RegistryStore.h"

namespace tq {

struct RegFileValue {
    std::string name;    // empty: the default value (@)
    bool remove = false; // "name"=-
    std::uint32_t type = kRegNone;
    RegBytes data; // as the registry holds it (string types in UTF-16LE)
    int line = 0;
};

struct RegFileKey {
    RegKey root = kNoKey;
    std::string path;    // below the root; empty for the root itself
    bool remove = false; // [-key]: the key with its whole tree
    std::vector<RegFileValue> values;
    int line = 0;
};

// A line the registry editor would skip too.
struct RegFileSkippedLine {
    int line = 0;
    std::string reason; // what was expected there
};

struct RegFileContent {
    bool regedit4 = false;
    std::vector<RegFileKey> keys;
    std::vector<RegFileSkippedLine> skipped;
};

// Turns a file's bytes into UTF-8 text (BOM removed), by the rules above.
std::string DecodeRegFileText(std::string_view bytes);
// The bytes regedit reads a 5.00 file from: a UTF-16LE BOM and the text in UTF-16LE.
std::string EncodeRegFileText(std::string_view utf8Text);

// Parses a whole file's bytes. Fails only for a file without a head; lines the registry
// editor skips are listed in content.skipped. fileName only names the file in the error text.
bool ParseRegText(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                  std::string& error);
// Applies parsed content in file order. Stops at the first change the store refuses.
bool ApplyRegContent(RegistryStore& store, const RegFileContent& content, std::string& error);
// Reads (Windows-form path), parses and applies one file.
bool ImportRegFile(RegistryStore& store, std::string_view fileName, std::string& error);

} // namespace tq
