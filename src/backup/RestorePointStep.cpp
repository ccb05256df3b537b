/*
 * Manages one System Restore point around a Fix. BeforeChange asks for it once: it first lists the
 * existing points and notes the request's UTC time, then begins the change. Finish ends the
 * change, lists the points again, and lets Decide judge whether a new point was made or an
 * existing one was answered. Any exception from the service turns into an Unavailable report
 * rather than leaving the step. The destructor calls Finish, so a begun change is ended even when
 * the caller never calls Finish, and later calls return the same report.
 */
#include "backup/RestorePointStep.h"

#include <algorithm>
#include <charconv>
#include <exception>

#include "platform/System.h"

namespace tq {

namespace {

// Windows error numbers System Restore answers with.
constexpr std::uint32_t kErrorSuccess = 0;
constexpr std::uint32_t kErrorAccessDenied = 5;
constexpr std::uint32_t kErrorBadEnvironment = 10;
constexpr std::uint32_t kErrorNotSupported = 50;
constexpr std::uint32_t kErrorDiskFull = 112;
constexpr std::uint32_t kErrorCallNotImplemented = 120;
constexpr std::uint32_t kErrorServiceDisabled = 1058;
constexpr std::uint32_t kErrorPrivilegeNotHeld = 1314;
constexpr std::uint32_t kErrorInternalError = 1359;
constexpr std::uint32_t kErrorTimeout = 1460;

// A point's creation time is later than this (in days) before the request only when the
// clocks disagree; a point older than that was there before.
constexpr double kClockSlackDays = 2.0 / (24 * 60);

// Turns the status of an answer that did not succeed into a sentence for the report; a number not
// listed is given as it is.
std::string ReasonOfStatus(std::uint32_t status) {
    switch (status) {
    case kErrorSuccess:
        // Wine's System Restore is a stub that answers so.
        return platform::RunningUnderWine() ? "Wine has no System Restore"
                                            : "System Restore declined without giving a reason";
    case kErrorServiceDisabled:
        return "System Restore is turned off on this computer";
    case kErrorAccessDenied:
    case kErrorPrivilegeNotHeld:
        return "only an administrator may have a restore point made";
    case kErrorBadEnvironment:
        return "Windows runs in safe mode";
    case kErrorDiskFull:
        return "the system drive has too little free space";
    case kErrorTimeout:
        return "System Restore did not answer in time";
    case kErrorNotSupported:
    case kErrorCallNotImplemented:
        return "this Windows has no System Restore";
    case kErrorInternalError:
        return "System Restore failed (internal error)";
    default:
        return "System Restore answered error " + std::to_string(status);
    }
}

// False when the text is too short, or when its count characters are not wholly one number that
// fits an int.
bool ParseDigits(std::string_view text, size_t at, size_t count, int& value) {
    if (at + count > text.size()) return false;
    const char* first = text.data() + at;
    const auto [end, error] = std::from_chars(first, first + count, value);
    return error == std::errc() && end == first + count;
}

// The UTC date-time now.
double NowUtc() {
    // Adds the time zone bias, converted from minutes to days; a bias of 60 adds 60/1440, about
    // 0.0417 of a day.
    return platform::Now() + platform::TimeZoneBiasMinutes() / (24.0 * 60);
}

double LocalOf(double utc) {
    // Zero, which RestorePointTimeUtc answers for unreadable text, stays zero, so "no time known"
    // survives the conversion.
    return utc == 0 ? 0 : utc - platform::TimeZoneBiasMinutes() / (24.0 * 60);
}

// The point with the highest sequence number, or null for an empty list.
const platform::TRestorePoint* Newest(const std::vector<platform::TRestorePoint>& points) {
    const auto newest =
        std::max_element(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.Sequence < b.Sequence; });
    return newest == points.end() ? nullptr : &*newest;
}

const platform::TRestorePoint* WithSequence(const std::vector<platform::TRestorePoint>& points,
                                            std::int64_t sequence) {
    for (const platform::TRestorePoint& point : points)
        if (point.Sequence == sequence) return &point;
    return nullptr;
}

} // namespace

double RestorePointTimeUtc(std::string_view text) {
    // yyyymmddhhnnss.ffffff+UUU
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, offset = 0;
    if (!ParseDigits(text, 0, 4, year) || !ParseDigits(text, 4, 2, month) ||
        !ParseDigits(text, 6, 2, day) || !ParseDigits(text, 8, 2, hour) ||
        !ParseDigits(text, 10, 2, minute) || !ParseDigits(text, 12, 2, second))
        return 0;
    // A field out of range makes the whole text unreadable (0). Up to 60 seconds is allowed.
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return 0;
    double utc = platform::EncodeDateTime(year, month, day, hour, minute, second);
    // The offset in minutes follows a sign at index 21. With +060 at 12:00, the UTC time is 11:00.
    // Text without a full offset is taken as UTC already.
    if (text.size() >= 25 && (text[21] == '+' || text[21] == '-') &&
        ParseDigits(text, 22, 3, offset))
        utc -= (text[21] == '-' ? -offset : offset) / (24.0 * 60);
    return utc;
}

TRestorePointStep::TRestorePointStep(std::shared_ptr<platform::SystemRestore> service,
                                     std::string description, bool turnedOff)
    : service_(std::move(service)), description_(std::move(description)) {
    // A turned-off step never asks. BeforeChange returns at once, and Finish returns this report
    // because nothing was begun.
    if (turnedOff) report_.State = TRestorePointState::TurnedOff;
}

void TRestorePointStep::BeforeChange() {
    // asked_ is set before Begin, so a request that throws is not tried again on a later call.
    if (asked_ || !service_ || report_.State == TRestorePointState::TurnedOff) return;
    asked_ = true;
    try {
        Begin();
    } catch (const std::exception& e) {
        report_ = {TRestorePointState::Unavailable, 0,
                   std::string("the request failed: ") + e.what()};
    }
}

void TRestorePointStep::Begin() {
    std::string why;
    // The list before the request tells an old point from a new one. When it cannot be read, it is
    // emptied, and listedBefore_ being false makes Decide rely on the list after.
    listedBefore_ = service_->ListRestorePoints(before_, why);
    if (!listedBefore_) before_.clear();
    // Taken just before the request, for Decide to compare with a point's creation time.
    requestedUtc_ = NowUtc();
    const platform::TRestorePointAnswer answer = service_->BeginSystemChange(description_);
    // An Unavailable text from the service wins over its status number.
    if (!answer.Unavailable.empty()) {
        report_ = {TRestorePointState::Unavailable, 0, answer.Unavailable};
    } else if (!answer.Succeeded) {
        report_ = {TRestorePointState::Unavailable, 0, ReasonOfStatus(answer.Status)};
    } else {
        begun_ = true;
        sequence_ = answer.Sequence;
    }
}

TRestorePointReport TRestorePointStep::Finish() {
    // Without a begun change there is nothing to end, so the report from BeforeChange, or the
    // TurnedOff state, stands.
    if (finished_ || !begun_) return report_;
    finished_ = true;
    platform::TRestorePointAnswer end;
    try {
        end = service_->EndSystemChange(sequence_);
    } catch (const std::exception& e) {
        end.Unavailable = e.what();
    }
    std::vector<platform::TRestorePoint> after;
    std::string why;
    bool listedAfter = false;
    try {
        // An exception here counts as a list that could not be read, so Decide works with the list
        // before alone.
        listedAfter = service_->ListRestorePoints(after, why);
    } catch (const std::exception&) {
        listedAfter = false;
    }
    Decide(after, listedAfter);
    // A point judged Made is still reported as Unavailable when ending the change failed; an
    // Existing point keeps its report.
    if (report_.State == TRestorePointState::Made && (!end.Succeeded || !end.Unavailable.empty()))
        report_ = {TRestorePointState::Unavailable, 0,
                   "System Restore did not complete the restore point (" +
                       (end.Unavailable.empty() ? ReasonOfStatus(end.Status) : end.Unavailable) +
                       ")"};
    return report_;
}

TRestorePointStep::~TRestorePointStep() {
    // A Fix cut short by an error still ends the change it announced.
    try {
        Finish();
    } catch (...) {
    }
}

// Since Windows 8 the request succeeds within a day of the last point and answers that
// point's sequence number; the lists before and after show what really happened.
void TRestorePointStep::Decide(const std::vector<platform::TRestorePoint>& after,
                               bool listedAfter) {
    const auto existing = [this](const platform::TRestorePoint* point) {
        // The creation time is given in local time, or 0 when there is no point or its time cannot
        // be read.
        report_ = {TRestorePointState::Existing,
                   point ? LocalOf(RestorePointTimeUtc(point->CreationTime)) : 0,
                   {}};
    };
    // The answered sequence was already in the list before, so the service handed back an earlier
    // point.
    if (const platform::TRestorePoint* old = WithSequence(before_, sequence_)) {
        existing(old);
        return;
    }
    if (listedBefore_ && listedAfter) {
        // Any sequence in the list after that the list before lacks means a point was made.
        for (const platform::TRestorePoint& point : after)
            if (!WithSequence(before_, point.Sequence)) {
                report_ = {TRestorePointState::Made, 0, {}};
                return;
            }
        // Nothing new appeared, so the newest earlier point is the one that stands.
        if (!before_.empty()) {
            existing(Newest(before_));
            return;
        }
        report_ = {TRestorePointState::Unavailable, 0,
                   "System Restore answered yes, yet no restore point exists"};
        return;
    }
    // Only the list after (or none): a point made before the request was there already.
    if (const platform::TRestorePoint* point =
            listedAfter ? WithSequence(after, sequence_) : nullptr) {
        const double created = RestorePointTimeUtc(point->CreationTime);
        // kClockSlackDays is two minutes. Requested at 10:00, a point created at 9:57 is Existing,
        // while one created at 9:59 falls through to Made.
        if (created != 0 && created < requestedUtc_ - kClockSlackDays) {
            existing(point);
            return;
        }
    }
    // With no evidence of an older point, the successful answer is believed.
    report_ = {TRestorePointState::Made, 0, {}};
}

} // namespace tq
