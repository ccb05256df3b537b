#pragma once
// Starting a scan, scanner side: one TRarAzuvezo per section of the chosen mode, kept in
// a table of 21 slots (slot 0 holds section 1). The table only ever names live scanners:
// its owner clears a scanner's slot in its OnFinished handler (ClearSlot), which runs on
// the main thread, so RequestStopAll, also on the main thread, never reaches a scanner
// that has released itself.

#include <array>
#include <cstdint>

#include "scan/RarAzuvezo.h"

namespace tq {

constexpr std::size_t kScannerSlotCount = 21;
using TScannerSlots = std::array<TRarAzuvezo*, kScannerSlotCount>;

struct TScannerCallbacks {
    TRarAzuvezo::TItemFoundEvent OnItemFound;
    TRarAzuvezo::TCountsEvent OnCounts;
    TRarAzuvezo::TScannerEvent OnHeartbeat;
    TRarAzuvezo::TScannerEvent OnFinished;
};

// 16 in Deep mode, 14 in Normal mode.
std::int32_t ScannerCountForMode(bool deepMode);

// Clears every slot, then creates the scanners of sections 1..count (suspended) with
// options (Section set per scanner), the callbacks, mirroring to HKEY_USERS on and the
// language. Returns the number created. Nothing runs until ResumeScanners.
std::int32_t CreateScanners(bool deepMode, TScanOptions options, const TCleanerLanguage& language,
                            const TScannerCallbacks& callbacks, TScannerSlots& slots);

// Resumes every scanner in the table, in slot order. Main thread.
void ResumeScanners(const TScannerSlots& slots);

// Clears the slot naming this scanner (from its OnFinished handler). Main thread.
void ClearSlot(TScannerSlots& slots, const TRarAzuvezo& scanner);

// RequestStop on every scanner still named in the table. Main thread.
void RequestStopAll(const TScannerSlots& slots);

} // namespace tq
