/*
 * Runs one scan section on a thread of its own and reports its progress. The constructor copies
 * the options and their lists and builds the data analyzer, whose host callbacks reach back into
 * this scanner. Execute sets the priority and runs the section body picked from the section table.
 * It then delivers the final counts and the end of the scan on the main thread through
 * Synchronize. Sections call StepProgress, which throttles count reports and heartbeats by tick
 * counts. The static helpers give drive types, local dates and the HKEY_USERS key that shows
 * HKEY_CURRENT_USER.
 */
#include "scan/RarAzuvezo.h"

#include "files/TextFunctions.h"
#include "platform/System.h"
#include "registry/FastRegistry.h"
#include "scan/BuiltInExclusions.h"
#include "scan/DataAnalyzer.h"
#include "scan/ScanDates.h"
#include "scan/SectionTable.h"

namespace tq {

TRarAzuvezo::TRarAzuvezo(const TScanOptions& options) : platform::TThread(true), Options(options) {
    if (options.IgnoreList) IgnoreList = *options.IgnoreList;
    if (options.ExtraRules) ExtraRules = *options.ExtraRules;
    // The copied Options still point at the caller's lists; these two lines repoint them at the
    // members filled just above.
    Options.IgnoreList = &IgnoreList;
    Options.ExtraRules = &ExtraRules;
    // The callbacks capture this, and the analyzer is owned by analyzer_, so it does not outlive
    // the scanner they call; RemovableDrives is read at each call, after RunSection has set it.
    analyzer_ = std::make_unique<TDataAnalyzer>(
        TAnalysisHost{
            .FindIgnoreMatch = [this](std::string_view text) { return FindIgnoreMatch(text); },
            .IsNotBuiltInExclusion =
                [](std::string_view key, std::string_view entry, std::string_view data) {
                    return IsNotBuiltInExclusion(key, entry, data);
                },
            .RemovableDrives = [this]() -> std::string_view { return RemovableDrives; },
            .StopRequested = [this] { return StopRequested(); },
        },
        TAnalysisFileLayer{.Answers = Options.FileAnswers});
}

TRarAzuvezo::~TRarAzuvezo() = default;

void TRarAzuvezo::SetLanguage(const TCleanerLanguage& language) {
    Language = language;
}

void TRarAzuvezo::SetMirrorToUsers(bool mirror) {
    MirrorToUsers = mirror;
}

void TRarAzuvezo::Execute() {
    // Released by the thread layer once Execute has returned and OnFinished has run.
    FreeOnTerminate = true;
    try {
        SetPriority(Options.IdlePriority ? platform::ThreadPriority::Idle
                                         : platform::ThreadPriority::Normal);
        // Starting the heartbeat clock here makes the first heartbeat due 1000 ms after the scan
        // begins.
        LastPulseTick = platform::TickCount();
        UsersTwinPath.clear();
        try {
            // With RunInThread off, the whole body runs on the main thread while this thread waits
            // in Synchronize.
            if (Options.RunInThread)
                RunSection();
            else
                Synchronize([this] { RunSection(); });
        } catch (...) {
            platform::SleepMs(10);
        }
        Synchronize([this] { ReportFinalCounts(); });
    } catch (...) {
    }
    // Kept in its own try so OnFinished still runs when setting the priority or the final counts
    // threw.
    try {
        Synchronize([this] { ReportFinished(); });
    } catch (...) {
    }
}

void TRarAzuvezo::RunSection() {
    try {
        // Set before the body so the analyzer's RemovableDrives callback sees the drives of this
        // run; an empty body from FindSectionBody runs nothing.
        RemovableDrives = ListNonFixedDrives();
        if (TSectionBody body = FindSectionBody(Options.Section)) body(*this);
    } catch (...) {
        // A failing section ends quietly; the scanner still reports its end.
    }
}

void TRarAzuvezo::StepProgress() {
    ++KeysCounted;
    try {
        // Over the wrapping tick, last 0xFFFFFFF0 and now 0x60 differ by 0x70 = 112, so counts are
        // due. A heartbeat is tried only here, when counts are reported, and both counters restart
        // at 0.
        const std::uint32_t now = platform::TickCount();
        if (CountsDue(now, LastProgressTick) && OnCounts) {
            LastProgressTick = now;
            OnCounts(*this, ValuesCounted, KeysCounted);
            ValuesCounted = 0;
            KeysCounted = 0;
            PulseMainThread();
        }
    } catch (...) {
    }
}

void TRarAzuvezo::PulseMainThread() {
    // No heartbeat is sent once a stop is asked or the thread terminates; the tick advances even
    // when no handler is set.
    if (Stopping()) return;
    const std::uint32_t now = platform::TickCount();
    if (!HeartbeatDue(now, LastPulseTick)) return;
    LastPulseTick = now;
    if (!OnHeartbeat) return;
    Synchronize([this] {
        try {
            OnHeartbeat(*this);
        } catch (...) {
        }
    });
}

void TRarAzuvezo::ReportFinalCounts() {
    if (!OnCounts) return;
    try {
        OnCounts(*this, ValuesCounted, KeysCounted);
    } catch (...) {
    }
}

void TRarAzuvezo::ReportFinished() {
    if (OnFinished) {
        try {
            OnFinished(*this);
        } catch (...) {
        }
    }
    // Clears the analyzer after OnFinished, also when the handler threw.
    analyzer_->Clear();
}

TAnalyzerResult TRarAzuvezo::CheckDataForMissingFiles(std::string_view text) {
    return analyzer_->CheckDataForMissingFiles(text);
}

// "{a-b-c-d-e}" passes with 11 characters; the text between the braces is not checked further.
bool TRarAzuvezo::LooksLikeGuid(std::string_view text) {
    return text.size() >= 10 && text.front() == '{' && text.back() == '}' &&
           text.find('-') != std::string_view::npos;
}

double TRarAzuvezo::UtcToLocalDate(double utc) {
    const platform::TimeZoneInfo zone = platform::CurrentTimeZone();
    // Any zone mode other than Standard and Daylight stays Unknown for the conversion.
    TTimeZoneState state = TTimeZoneState::Unknown;
    if (zone.mode == platform::TimeZoneMode::Standard) state = TTimeZoneState::Standard;
    if (zone.mode == platform::TimeZoneMode::Daylight) state = TTimeZoneState::Daylight;
    return UtcToLocalDateWith(utc, state, zone.bias, zone.daylightBias);
}

platform::DriveType TRarAzuvezo::DriveTypeOfText(std::string_view text) {
    if (text.empty()) return platform::DriveType::Unknown;
    std::string root;
    // Only the first character counts: "c:\windows" is asked about as "c:\".
    root += text.front();
    root += ":\\";
    return platform::DriveTypeOf(root);
}

std::string TRarAzuvezo::ListNonFixedDrives() {
    std::string letters;
    try {
        // Any type other than Fixed adds the letter, Unknown included.
        for (char letter = 'a'; letter <= 'z'; ++letter)
            if (DriveTypeOfText(std::string_view(&letter, 1)) != platform::DriveType::Fixed)
                letters += letter;
    } catch (...) {
        // Keep the letters gathered so far.
    }
    return letters;
}

namespace {

bool SameKeyInfo(const TRegKeyInfo& a, const TRegKeyInfo& b) {
    return a.NumSubKeys == b.NumSubKeys && a.NumValues == b.NumValues &&
           a.MaxSubKeyLen == b.MaxSubKeyLen && a.MaxValueLen == b.MaxValueLen &&
           a.MaxDataLen == b.MaxDataLen && a.LastWriteTime == b.LastWriteTime;
}

// The HKEY_USERS subkey that is the same key as HKEY_CURRENT_USER, told by what both show
// (counts, sizes, last write time and subkey names) rather than by writing a marker key:
// a scan must not change the registry it scans, and another section running at the same
// time would report the marker. Empty when no subkey, or more than one, looks the same.
std::string TwinByComparison(const std::shared_ptr<RegistryStore>& store,
                             const std::vector<std::string>& users) {
    TFastRegistry user(store);
    user.SetRootKey(kHKeyCurrentUser);
    TRegKeyInfo userInfo;
    if (!user.OpenKeyReadOnly("") || !user.GetKeyInfo(userInfo)) return {};
    std::vector<std::string> userNames;
    user.GetKeyNames(userNames);

    std::string found;
    for (const std::string& name : users) {
        TFastRegistry candidate(store);
        TRegKeyInfo info;
        if (!candidate.OpenKeyReadOnly("HKEY_USERS\\" + name) || !candidate.GetKeyInfo(info) ||
            !SameKeyInfo(info, userInfo))
            continue;
        std::vector<std::string> names;
        candidate.GetKeyNames(names);
        // Subkey names must match as whole lists, in the same order and spelling.
        if (names != userNames) continue;
        // A second match makes the answer ambiguous, so none is given.
        if (!found.empty()) return {};
        found = "HKEY_USERS\\" + name;
    }
    return found;
}

} // namespace

std::string TRarAzuvezo::FindCurrentUserTwin(std::shared_ptr<RegistryStore> store) {
    try {
        TFastRegistry users(store);
        if (!users.OpenKeyReadOnly("HKEY_USERS")) return {};
        std::vector<std::string> names;
        users.GetKeyNames(names);
        // An HKEY_USERS without subkeys ends the search before the SID is asked for.
        if (names.empty()) return {};

        // Windows names the user's hive after the SID of the process token.
        const std::string sid = platform::CurrentUserSid();
        if (!sid.empty())
            for (const std::string& name : names)
                if (TextEquals(name, sid)) return "HKEY_USERS\\" + name;
        return TwinByComparison(store, names);
    } catch (...) {
        // Any exception from the registry or the SID lookup gives an empty result.
        return {};
    }
}

} // namespace tq
