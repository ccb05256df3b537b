#pragma once
// Registry editor text (.reg files): reading into a RegistryStore and writing a key tree.
//
// Reading accepts the two heads "Windows Registry Editor Version 5.00" and "REGEDIT4", in
// UTF-16LE with a BOM, UTF-8 with or without BOM, or 8-bit text (bytes that are not valid
// UTF-8 are read as Windows-1252). Lines: [key] and [-key] with a long root name
// (HKEY_LOCAL_MACHINE ...; regedit knows no abbreviations, so neither do we),
// "name"=... or @=... for the default value, "string", dword:, hex:, hex(N): with
// backslash continuation lines, "name"=- to delete, ; comments. In a 5.00 file the data of
// hex(1), hex(2) and hex(7) are the registry's UTF-16LE bytes and are taken exactly as they
// stand; in a REGEDIT4 file they are 8-bit text and become UTF-16LE, as quoted strings do.
//
// A file is parsed completely before anything is applied: a malformed file gives an error
// naming the file, the line and what was expected, and changes nothing.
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

struct RegFileContent {
    bool regedit4 = false;
    std::vector<RegFileKey> keys;
};

// Turns a file's bytes into UTF-8 text (BOM removed), by the rules above.
std::string DecodeRegFileText(std::string_view bytes);
// The bytes regedit reads a 5.00 file from: a UTF-16LE BOM and the text in UTF-16LE.
std::string EncodeRegFileText(std::string_view utf8Text);

// Parses a whole file's bytes. fileName only names the file in the error text.
bool ParseRegText(std::string_view bytes, std::string_view fileName, RegFileContent& content,
                  std::string& error);
// Applies parsed content in file order. Stops at the first change the store refuses.
bool ApplyRegContent(RegistryStore& store, const RegFileContent& content, std::string& error);
// Reads (Windows-form path), parses and applies one file.
bool ImportRegFile(RegistryStore& store, std::string_view fileName, std::string& error);

// The head, then the key given by a rooted path (HKEY_CURRENT_USER\Software\X) with its
// values and its whole tree, as UTF-8 text with CR LF line ends.
bool ExportRegText(RegistryStore& store, std::string_view rootedPath, std::string& text,
                   std::string& error);
// ExportRegText written to a file as UTF-16LE with a BOM.
bool ExportRegFile(RegistryStore& store, std::string_view rootedPath, std::string_view fileName,
                   std::string& error);

} // namespace tq
