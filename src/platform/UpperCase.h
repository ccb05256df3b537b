#pragma once
// The upper-case table Windows compares registry and file names with when it ignores case:
// one upper-case UTF-16 unit for each unit of the Basic Multilingual Plane, letters outside
// ASCII included (Ä/ä, Ж/ж), no locale and no multi-character forms (ß stays ß). Windows
// builds the table from the system's own casing (what CompareStringOrdinal ignoring case
// uses); elsewhere, or when the system does not answer, it is the copy built into the
// program, taken from that same table. Safe on any thread.

#include <cstdint>

namespace tq::platform {

// 65536 entries: UpperCaseTable()[u] is the upper-case form of the unit u (u itself when it
// has none). Built once, at the first call.
const char16_t* UpperCaseTable();

// The built-in copy's answer for one unit.
char16_t BuiltInUpperCase(char16_t unit);

// Fills table (65536 units) with the system's own upper-case forms; false where the
// platform has none to give (the Linux build) or the system call fails.
bool FillSystemUpperCase(char16_t* table);

} // namespace tq::platform
