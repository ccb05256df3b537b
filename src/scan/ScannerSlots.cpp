/*
 * Builds one TRarAzuvezo per section of the chosen mode in a fixed table, then lets the owner
 * resume, stop and forget them through it. A scanner's slot is its section minus one, and resuming
 * and stopping skip null slots.
 */
#include "scan/ScannerSlots.h"

#include "scan/SectionTable.h"

namespace tq {

std::int32_t ScannerCountForMode(bool deepMode) {
    return deepMode ? kDeepModeSections : kNormalModeSections;
}

std::int32_t CreateScanners(bool deepMode, TScanOptions options, const TCleanerLanguage& language,
                            const TScannerCallbacks& callbacks, TScannerSlots& slots) {
    // Clearing first leaves unused slots null, so they are skipped later: in Normal mode 14
    // scanners fill slots 0..13 and slots 14..20 stay empty.
    slots.fill(nullptr);
    const std::int32_t count = ScannerCountForMode(deepMode);
    for (std::int32_t section = 1; section <= count; ++section) {
        // Options is a by-value copy, so setting Section per scanner never changes the caller's
        // options.
        options.Section = section;
        auto* scanner = new TRarAzuvezo(options);
        slots[static_cast<std::size_t>(section - 1)] = scanner;
        scanner->OnFinished = callbacks.OnFinished;
        scanner->OnCounts = callbacks.OnCounts;
        scanner->OnItemFound = callbacks.OnItemFound;
        scanner->OnHeartbeat = callbacks.OnHeartbeat;
        scanner->SetMirrorToUsers(true);
        scanner->SetLanguage(language);
    }
    return count;
}

void ResumeScanners(const TScannerSlots& slots) {
    for (TRarAzuvezo* scanner : slots)
        if (scanner) scanner->Resume();
}

void ClearSlot(TScannerSlots& slots, const TRarAzuvezo& scanner) {
    // Compares addresses only and never dereferences a slot.
    for (TRarAzuvezo*& slot : slots)
        if (slot == &scanner) slot = nullptr;
}

void RequestStopAll(const TScannerSlots& slots) {
    for (TRarAzuvezo* scanner : slots)
        if (scanner) scanner->RequestStop();
}

} // namespace tq
