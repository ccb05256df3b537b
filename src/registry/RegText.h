#pragma once
// The text of registry editor (.reg) files as this program writes them (the backup store and
// the export alike, so the two can never write one value differently): escaping, section
// headers, byte lists and the lines of one value. Everything here is UTF-8 text
// with CR LF line ends; the writer turns it into the file's encoding.
//
// Value data come as TFastRegistry::GetRawValue hands them over: the bytes the registry
// holds, the string types' UTF-16LE included, clean or not. Whatever the readable forms
// could not bring back exactly is written as those bytes (hex(1), hex(2), hex(7) ...), so a
// restore gives back the very bytes that were saved.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/RegistryTypes.h"

namespace tq {

// A backslash before every backslash and every double quote; nothing else changes.
std::string EscapeRegText(std::string_view text);

// "[" root "\" path "]", or "[" root "]" for an empty path; the path exactly as given.
std::string RegSectionHeader(std::string_view rootName, std::string_view keyPath);

// Two upper-case hex digits per byte, separated by commas; after the comma that follows
// byte i (i > 0, i divisible by 25) a backslash, CR LF and two blanks. The first line thus
// holds 26 bytes and every further line 25.
std::string FormatRegByteList(std::span<const std::uint8_t> bytes);

// The list of UTF-16 code units, two bytes each (low byte first), with the line breaks of
// the wide lists: a counter starts at 0; after each unit it grows by 1 when the unit is 0;
// when the unit is not the last and the counter is at least 19, a backslash, CR LF and two
// blanks follow and the counter restarts at 0; then it grows by 2.
std::string FormatRegWideByteList(std::u16string_view units);

// False when a name or key path cannot stand in a .reg line (CR, LF or NUL in it).
bool IsRegLineText(std::string_view text);

// Whether the registry editor's silent import of the value's lines stores these bytes
// again. The editor appends a NUL character to string data that does not end in one; that
// one difference is the editor's and is accepted (the backup itself stays exact). String
// data of one byte makes Wine's editor crash, and odd-length string data whose last whole
// character is not NUL gets that byte overwritten: such a value cannot be brought back, so
// it is not backed up, and therefore never removed.
bool RegeditRestores(std::uint32_t type, const RegBytes& data);

// The lines of one value, each ending in CR LF, for a value of any REG_* type. The default
// value (empty name) is written as "@". Plain strings (IsPlainRegString) and DWORDs get
// their readable forms, which import back to exactly the same bytes; everything else is a
// hex(N) byte list after an empty line. False (nothing written) when the name cannot stand
// in a .reg line.
bool FormatRegValueLines(std::string_view name, std::uint32_t type, const RegBytes& data,
                         std::string& lines);

} // namespace tq
