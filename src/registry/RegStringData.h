#pragma once
// The data of the string types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) as the registry holds
// them: UTF-16LE bytes, which need not be clean. A value may have an odd length, a lone
// surrogate or no terminating NUL, and a backup must give back exactly those bytes. So
// stores and backups carry the bytes; text (UTF-8) is made from them only for analysis and
// display, and made into them only when the program writes a new string.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/RegistryTypes.h"

namespace tq {

// UTF-16 code units of the bytes, low byte first; an odd last byte has no unit and is left
// out.
std::u16string RegStringUnits(std::span<const std::uint8_t> bytes);

// The bytes of UTF-8 text as the registry stores it (UTF-16LE), NULs included and nothing
// added: the caller appends the terminator it wants.
RegBytes RegStringFromUtf8(std::string_view utf8);
// Appends one NUL code unit (two zero bytes).
void AppendRegNul(RegBytes& bytes);

// UTF-8 text of the bytes, for analysis and display: an odd last byte is left out and a lone
// surrogate becomes U+FFFD; NULs stay.
std::string RegStringToUtf8(std::span<const std::uint8_t> bytes);

// A REG_SZ as "typed text": an even length, exactly one NUL unit and that at the end, no
// lone surrogate, no CR or LF. Exactly then a quoted .reg string ("text") brings the same
// bytes back; every other string value must be written as its bytes (hex(1)).
bool IsPlainRegString(std::span<const std::uint8_t> bytes);

} // namespace tq
