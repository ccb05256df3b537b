#pragma once
// The System Restore point that Fix asks Windows for before its first change, and what
// became of it. Windows' answer alone does not say: since Windows 8 no new point is made
// within a day of the last one (the call still succeeds, with the older point's sequence
// number), System Restore may be turned off or missing (Windows Server), and Wine answers
// no without a reason. So the restore points are listed before and after, and the report
// tells three cases apart:
//
//   Made         a new restore point exists
//   Existing     none was made: the one from ExistingCreated stands in for it
//   Unavailable  none was made, Reason says why
//
// Fix goes on with its own backup in every case. Nothing here changes System Restore's
// settings.
//
//   TRestorePointStep step(service, "Tavenquist: Fix");
//   step.BeforeChange();           // before every change; asks once, at the first
//   ... the changes ...
//   TRestorePointReport report = step.Finish();   // ends the change, once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/SystemRestore.h"

namespace tq {

enum class TRestorePointState {
    NotAsked,    // no restore point for this Fix: a copy of a registry, or nothing changed
    TurnedOff,   // the user's setting leaves System Restore alone
    Made,        // a new restore point exists
    Existing,    // Windows made none; one from ExistingCreated exists
    Unavailable, // none was made; Reason says why
};

struct TRestorePointReport {
    TRestorePointState State = TRestorePointState::NotAsked;
    double ExistingCreated = 0; // local date-time of the existing point; 0 when not known
    std::string Reason;         // why it is unavailable
};

// A restore point's creation time ("yyyymmddhhnnss.ffffff+UUU", the offset in minutes) as
// a UTC date-time (days since 1899-12-30); 0 when the text is not such a time.
double RestorePointTimeUtc(std::string_view creationTime);

class TRestorePointStep {
public:
    // service null: nothing is asked (NotAsked, or TurnedOff when turnedOff).
    TRestorePointStep(std::shared_ptr<platform::SystemRestore> service, std::string description,
                      bool turnedOff = false);
    ~TRestorePointStep();
    TRestorePointStep(const TRestorePointStep&) = delete;
    TRestorePointStep& operator=(const TRestorePointStep&) = delete;

    // Before a change: the first call asks for the restore point (which may take Windows a
    // while); later calls do nothing.
    void BeforeChange();
    // After the last change: ends the change that was begun and says what became of the
    // restore point. NotAsked when no change was announced.
    TRestorePointReport Finish();

private:
    void Begin();
    void Decide(const std::vector<platform::TRestorePoint>& after, bool listedAfter);

    std::shared_ptr<platform::SystemRestore> service_;
    std::string description_;
    TRestorePointReport report_;
    bool asked_ = false;
    bool begun_ = false;
    bool finished_ = false;
    std::int64_t sequence_ = 0;
    double requestedUtc_ = 0;
    bool listedBefore_ = false;
    std::vector<platform::TRestorePoint> before_;
};

} // namespace tq
