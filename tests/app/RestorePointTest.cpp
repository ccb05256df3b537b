// The System Restore point Fix asks for, through a stand-in for Windows' System Restore:
// what each answer of Windows comes to in the summary, that the point is asked for after
// the first backup and before the first change and ended after the last, and that Fix
// backs up and changes the same in every case.

#include <gtest/gtest.h>

#include <list>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Language.h"
#include "app/RestorePointSetting.h"
#include "backup/BackupTestSupport.h"
#include "backup/FixRunner.h"
#include "files/FileExistence.h"
#include "files/FileFunctions.h"
#include "files/FileTools.h"
#include "files/IniFile.h"

namespace tq {
namespace {

using namespace std::string_view_literals;
using platform::TRestorePoint;
using platform::TRestorePointAnswer;

// Every case seeds and fixes values under this key in the in-memory store; the Fix rows, the value
// checks and the restore from the backup all name it.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\TavenquistRestorePointTest";

// Windows' System Restore as a test wants it to answer. It also notes what the registry and
// the backup held when it was called.
class FakeSystemRestore final : public platform::SystemRestore {
public:
    // Handed back by each listing. Begin appends a point when MakesPoint is set, so the listing
    // after the change can hold more than the one before.
    std::vector<TRestorePoint> Points;
    // What the listing returns before Begin and after it; false stands for a refused listing, with
    // the reason text always set.
    bool ListBefore = true, ListAfter = true;
    // Returned unchanged by BeginSystemChange and EndSystemChange.
    TRestorePointAnswer BeginAnswer, EndAnswer;
    bool MakesPoint = false;      // Begin adds a point with the answered sequence number
    // When set, Begin throws only after it has recorded the call and sampled the registry and the
    // backup, so the order checks still hold for the throwing case.
    const char* Throws = nullptr; // Begin throws this

    // What the calls saw.
    std::vector<std::string> Calls;
    // ValueThereAtEnd starts true, so the check that End saw the value already removed fails
    // unless End really ran.
    bool ValueThereAtBegin = false, BackupThereAtBegin = false, ValueThereAtEnd = true;
    // Stays -1 until End is called. The loop test compares it with -1 for cases that must not end,
    // and the listing uses it to tell before from after.
    std::int64_t EndedSequence = -1;
    // Both are filled in by Options before RunFix. Calling an empty std::function throws
    // std::bad_function_call, so a test that skips Options must not reach Begin.
    std::function<bool()> ValueThere;
    std::function<bool()> BackupThere;

    // A listing counts as "before" only while neither Begin nor End has run. A listing after a
    // Begin that threw therefore counts as "after". The reason text is set on every call, even
    // when the listing succeeds.
    bool ListRestorePoints(std::vector<TRestorePoint>& points, std::string& why) override {
        const bool before = EndedSequence < 0 && !begun_;
        Calls.push_back(before ? "list before" : "list after");
        points = Points;
        why = "listing refused";
        return before ? ListBefore : ListAfter;
    }
    // The call is recorded and begun_ set first, then both samples are taken, then the throw or
    // the answer follows. With MakesPoint, Yes(8) adds point 8 beside kYesterday's 7, so a listing
    // taken afterwards finds the answered number.
    TRestorePointAnswer BeginSystemChange(std::string_view description) override {
        Calls.push_back("begin " + std::string(description));
        begun_ = true;
        ValueThereAtBegin = ValueThere();
        BackupThereAtBegin = BackupThere();
        if (Throws) throw std::runtime_error(Throws);
        if (MakesPoint) Points.push_back({BeginAnswer.Sequence, "20261215080000.000000+000", ""});
        return BeginAnswer;
    }
    // Records the sequence Fix passes and whether the value is still there, which shows whether
    // End came after the change.
    TRestorePointAnswer EndSystemChange(std::int64_t sequence) override {
        Calls.push_back("end");
        EndedSequence = sequence;
        ValueThereAtEnd = ValueThere();
        return EndAnswer;
    }

private:
    // Set by Begin so that every later listing is recorded as "list after".
    bool begun_ = false;
};

// Reads the English texts from the Languages folder beside the test executable. The expected
// summary strings below depend on that file.
TLanguage English() {
    TFileTools tools;
    TLanguage language;
    ReadLanguageTexts(tools, platform::ExecutableFolder() + "Languages\\English.lng", language);
    return language;
}

// A success with status 0 and the given sequence. The fourth field, a reason text, is left empty
// here; the Windows Server case fills it by hand.
TRestorePointAnswer Yes(std::int64_t sequence) {
    return {true, 0, sequence, {}};
}
// A failure carrying only a status; sequence and reason stay empty.
TRestorePointAnswer No(std::uint32_t status) {
    return {false, status, 0, {}};
}

// One scripted run of System Restore together with what Fix must report for it.
struct Case {
    const char* name;
    std::vector<TRestorePoint> before;
    bool listBefore;
    TRestorePointAnswer begin;
    bool makesPoint;
    const char* throws;
    TRestorePointAnswer end;
    TRestorePointState state;
    std::string summary; // the summary line, or its beginning when it ends in "*"
    bool ended;          // END_SYSTEM_CHANGE was sent
};

// An existing point numbered 7. Rows that answer Yes(7) point at it, so the summary reports an
// existing point rather than a new one.
const TRestorePoint kYesterday{7, "20261214093000.000000+000", "Installed something"};

// Traces: "a new point" answers 8 and adds 8, giving Made. "success, yet no new point" answers 9,
// but only 7 is listed, giving Existing. With no point listed at all the result is Unavailable.
// Rows whose Begin fails or throws leave end empty and ended false. "the end fails" still makes a
// point, yet reports Unavailable.
const Case kCases[] = {
    {"a new point",
     {kYesterday},
     true,
     Yes(8),
     true,
     nullptr,
     Yes(8),
     TRestorePointState::Made,
     "System Restore point: made before the changes",
     true},
    // Windows 8 and later: within a day of the last point the call succeeds with that
    // point's number and makes none.
    {"the point of yesterday answered",
     {kYesterday},
     true,
     Yes(7),
     false,
     nullptr,
     Yes(7),
     TRestorePointState::Existing,
     "System Restore point: not made: a restore point from 2026-12-1*",
     true},
    {"success, yet no new point",
     {kYesterday},
     true,
     Yes(9),
     false,
     nullptr,
     Yes(9),
     TRestorePointState::Existing,
     "System Restore point: not made: a restore point from 2026-12-1*",
     true},
    {"the list only afterwards: the answered point is older",
     {kYesterday},
     false,
     Yes(7),
     false,
     nullptr,
     Yes(7),
     TRestorePointState::Existing,
     "System Restore point: not made: a restore point from 2026-12-1*",
     true},
    {"success, yet no point at all",
     {},
     true,
     Yes(1),
     false,
     nullptr,
     Yes(1),
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: System Restore answered yes, yet no restore point "
     "exists",
     true},
    {"turned off",
     {kYesterday},
     true,
     No(1058),
     false,
     nullptr,
     {},
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: System Restore is turned off on this computer",
     false},
    {"no rights",
     {},
     true,
     No(5),
     false,
     nullptr,
     {},
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: only an administrator may have a restore point made",
     false},
    {"no System Restore (Windows Server)",
     {},
     false,
     {false, 0, 0, "this Windows has no System Restore (srclient.dll: error 126)"},
     false,
     nullptr,
     {},
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: this Windows has no System Restore (srclient.dll: "
     "error 126)",
     false},
    {"no without a reason (Wine)",
     {},
     false,
     No(0),
     false,
     nullptr,
     {},
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: *",
     false},
    {"the request fails",
     {},
     true,
     Yes(3),
     false,
     "RPC server unavailable",
     {},
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: the request failed: RPC server unavailable",
     false},
    {"the end fails",
     {},
     true,
     Yes(3),
     true,
     nullptr,
     No(1359),
     TRestorePointState::Unavailable,
     "System Restore point: unavailable: System Restore did not complete the restore point "
     "(System Restore failed (internal error))",
     true},
};

// A trailing '*' turns the check into a prefix comparison. For "…unavailable: *" only the
// characters before '*' must match. A shorter actual string gives a shorter substr and fails. The
// actual text is printed on failure.
void ExpectSummary(const std::string& actual, const std::string& expected) {
    if (!expected.empty() && expected.back() == '*')
        EXPECT_EQ(actual.substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1))
            << actual;
    else
        EXPECT_EQ(actual, expected);
}

class RestorePoint : public ::testing::Test {
protected:
    // Seeds "Gone" as a REG_SZ path ending in a null character. The loop test calls this again for
    // each case because every Fix removes the value.
    void SetUp() override {
        test::SeedValues(store_, kKey, {{"Gone", kRegSz, test::Wide("C:\\Nowhere\\gone.exe\0"sv)}});
    }
    // Fix's options with the stand-in, each run with a backups folder of its own.
    TFixOptions Options(const std::shared_ptr<FakeSystemRestore>& fake) {
        // A std::list keeps each TempFolder in place as more are added, and every folder lives
        // until the fixture ends. Each run gets a folder of its own, so BackupThere sees only that
        // run's Entries.reg.
        backups_.emplace_back();
        const std::string folder = backups_.back().Path();
        TFixOptions options = test::IsolatedFixOptions(folder, "(Key)", store_);
        // Ends the description that Begin receives, as checked in the loop test.
        options.Description = "before the holidays";
        options.RestorePoints = fake;
        // True only while the key's default-named entry map holds exactly one "Gone". Begin and
        // End sample it to place themselves around the change.
        fake->ValueThere = [this] { return test::WalkTree(store_, kKey)[""].count("Gone") == 1; };
        // The row's block is in Entries.reg (UTF-16): the value's name is there.
        fake->BackupThere = [folder] {
            // The explicit length 7 keeps the embedded nulls of the UTF-16 name; a plain C-string
            // constructor would stop at the first null.
            for (const std::string& file : FindFiles(folder, true, true))
                if (file.ends_with("Entries.reg") &&
                    ReadFileText(file).find(std::string("G\0o\0n\0e", 7)) != std::string::npos)
                    return true;
            return false;
        };
        return options;
    }

    // Shared by the options, the lambdas and the checks, so all of them see the same in-memory
    // registry.
    std::shared_ptr<RegistryStore> store_ = std::make_shared<MemoryRegistryStore>();
    std::list<test::TempFolder> backups_;
    const TLanguage language_ = English();
};

TEST_F(RestorePoint, EachAnswerOfSystemRestoreIsToldAndFixGoesOnWithItsBackup) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Google Test runs SetUp only once before the body, so each case reseeds the value the
        // previous run removed.
        SetUp();
        // A new object per case, so Calls and the recorded flags start clean.
        auto fake = std::make_shared<FakeSystemRestore>();
        fake->Points = c.before;
        fake->ListBefore = c.listBefore;
        fake->BeginAnswer = c.begin;
        fake->MakesPoint = c.makesPoint;
        fake->Throws = c.throws;
        fake->EndAnswer = c.end;

        const TFixSummary summary = RunFix({{kKey, "Gone"}}, Options(fake));

        // An ASSERT failure here returns from the whole test body, which skips the remaining
        // cases.
        ASSERT_TRUE(summary.BackupBegun) << summary.ErrorText;
        EXPECT_EQ(summary.Removed, 1);
        EXPECT_EQ(test::WalkTree(store_, kKey)[""].count("Gone"), 0u);
        // The backup must bring back the same type and bytes, including the trailing null.
        EXPECT_EQ(test::RestoredFromBackup(summary.EntriesFile, kKey)[""]["Gone"],
                  (test::TValueState{kRegSz, test::Wide("C:\\Nowhere\\gone.exe\0"sv)}));
        EXPECT_EQ(summary.RestorePoint.State, c.state);
        ExpectSummary(RestorePointSummary(summary.RestorePoint, language_), c.summary);
        // Asked once, after the row's backup and before its change; ended after it.
        ASSERT_GE(fake->Calls.size(), 2u);
        EXPECT_EQ(fake->Calls[1], "begin Tavenquist: registry Fix: before the holidays");
        EXPECT_TRUE(fake->ValueThereAtBegin);
        EXPECT_TRUE(fake->BackupThereAtBegin);
        // End must carry the sequence Begin answered and must see the value already gone.
        // Otherwise EndedSequence still at -1 proves End was never sent.
        if (c.ended) {
            EXPECT_EQ(fake->EndedSequence, c.begin.Sequence);
            EXPECT_FALSE(fake->ValueThereAtEnd);
        } else {
            EXPECT_EQ(fake->EndedSequence, -1);
        }
    }
}

// Asked once for many rows; not at all when nothing changes, when the setting is off, or
// when a copy of a registry is fixed (no service given).
TEST_F(RestorePoint, IsAskedOnceAndOnlyWhenTheLiveRegistryChanges) {
    // Added beside the "Gone" value that the fixture's own SetUp seeded, giving two rows.
    test::SeedValues(store_, kKey, {{"Also", kRegSz, test::Wide("C:\\Nowhere\\also.exe\0"sv)}});
    auto fake = std::make_shared<FakeSystemRestore>();
    fake->BeginAnswer = Yes(1);
    fake->MakesPoint = true;
    fake->EndAnswer = Yes(1);
    TFixSummary summary = RunFix({{kKey, "Gone"}, {kKey, "Also"}}, Options(fake));
    EXPECT_EQ(summary.Removed, 2);
    // One listing, Begin, End and listing for two rows: a single point spans the whole Fix.
    EXPECT_EQ(fake->Calls, (std::vector<std::string>{
                               "list before", "begin Tavenquist: registry Fix: before the holidays",
                               "end", "list after"}));

    // "NoSuchValue" does not exist, so Fix changes nothing. It is counted as Gone, and no call
    // reaches System Restore.
    fake = std::make_shared<FakeSystemRestore>();
    summary = RunFix({{kKey, "NoSuchValue"}}, Options(fake));
    EXPECT_EQ(summary.Gone, 1);
    EXPECT_TRUE(fake->Calls.empty());
    EXPECT_EQ(summary.RestorePoint.State, TRestorePointState::NotAsked);
    EXPECT_EQ(RestorePointSummary(summary.RestorePoint, language_), "");

    // The first run removed "Gone" and the second removed nothing, so this reseeds it.
    SetUp();
    TFixOptions off = Options(fake);
    // With no service and the setting off, the summary names the setting. With no service and the
    // setting on (below), the summary is empty.
    off.RestorePoints = nullptr;
    off.RestorePointOff = true;
    summary = RunFix({{kKey, "Gone"}}, off);
    EXPECT_EQ(summary.Removed, 1);
    EXPECT_EQ(RestorePointSummary(summary.RestorePoint, language_),
              "System Restore point: not asked for (turned off)");

    SetUp();
    TFixOptions copy = Options(fake);
    copy.RestorePoints = nullptr;
    summary = RunFix({{kKey, "Gone"}}, copy);
    EXPECT_EQ(summary.Removed, 1);
    EXPECT_EQ(RestorePointSummary(summary.RestorePoint, language_), "");
    EXPECT_TRUE(fake->Calls.empty());
}

TEST(RestorePointSetting, IsOnUnlessSettingsSayZero) {
    test::TempFolder data;
    const std::string settings = data / "Settings.dat";
    // A missing file reads as wanted. Among the written values only "0", with or without spaces
    // around it, reads as off; "no" and the empty string read as on.
    EXPECT_TRUE(RestorePointWanted(settings)); // no file
    for (const auto& [value, wanted] : std::vector<std::pair<const char*, bool>>{
             {"0", false}, {"1", true}, {" 0 ", false}, {"no", true}, {"", true}}) {
        ASSERT_TRUE(WriteIniString(settings, "Fix", "RestorePoint", value));
        EXPECT_EQ(RestorePointWanted(settings), wanted) << value;
    }
    SetRestorePointWanted(settings, false);
    EXPECT_FALSE(RestorePointWanted(settings));
    SetRestorePointWanted(settings, true);
    EXPECT_TRUE(RestorePointWanted(settings));
}

TEST(RestorePointTime, ReadsTheManagementInterfacesTimesAsUtc) {
    const double noon = platform::EncodeDateTime(2026, 12, 14, 12, 0, 0);
    // One minute as a fraction of the day unit used by EncodeDateTime. The tolerance below, a
    // six-hundredth of it, is a tenth of a second.
    const double minute = 1.0 / (24 * 60);
    // The offset is in minutes. 13:00 with +060 minus 60 minutes gives noon, and 06:30 with -330
    // plus 330 minutes gives noon. A short digit string, month 13, words or empty text all give 0.
    const std::pair<const char*, double> cases[] = {
        {"20261214120000.000000+000", noon},
        {"20261214130000.000000+060", noon}, // an hour east of UTC
        {"20261214063000.000000-330", noon}, // five and a half hours west
        {"20261214120000", noon},            // no offset given
        {"2026121412000", 0},
        {"20261314120000.000000+000", 0},
        {"yesterday", 0},
        {"", 0},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_NEAR(RestorePointTimeUtc(text), expected, minute / 600) << text;
}

} // namespace
} // namespace tq
