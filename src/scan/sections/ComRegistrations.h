#pragma once
// Scan section 16 (Deep mode): component registrations below HKEY_CLASSES_ROOT. Classes,
// type libraries, interfaces and program identifiers are checked in four passes that build
// on each other; the findings are collected and reported together at the end, and only
// when there are at most 100 of them (more means something is off with the registry as a
// whole, and a user should not be handed a list of that size to delete).

namespace tq {

class TSectionContext;

void CheckComRegistrations(TSectionContext& scanner);

} // namespace tq
