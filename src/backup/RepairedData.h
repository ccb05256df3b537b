#pragma once
// The data a repair writes over a string value whose file has moved.

#include <cstdint>
#include <string_view>

#include "platform/RegistryTypes.h"

namespace tq {

// The new text as the registry keeps strings (UTF-16LE; for REG_MULTI_SZ the CR LF breaks
// become the separators), followed by the old value's terminators exactly as they were (one
// NUL, two, none, an odd last byte ...): nothing but the text changes. For REG_SZ and
// REG_EXPAND_SZ the terminators are the bytes from the first NUL character on, for
// REG_MULTI_SZ the run of NUL characters at its end.
RegBytes RepairedBytes(std::uint32_t type, const RegBytes& oldBytes, std::string_view newText);

} // namespace tq
