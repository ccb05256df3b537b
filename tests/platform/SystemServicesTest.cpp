// Clock, hashing, environment and program start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/CaseFold.h"
#include "platform/CommandLine.h"
#include "platform/DriveMap.h"
#include "platform/System.h"

namespace tq::platform {
namespace {

// Writes the 20-byte digest as 40 upper-case hex digits, two per byte, to match the expected
// strings below.
std::string Hex(const std::array<uint8_t, 20>& digest) {
    std::string out;
    // Room for two digits plus the terminating NUL that snprintf writes.
    char two[3];
    for (uint8_t b : digest) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// Sets a variable in this process's environment. POSIX putenv takes a non-const char* and makes
// that string part of the environment, which is why only string literals are passed.
void SetVariable(const char* assignment) {
#ifdef _WIN32
    // ASSERT_EQ in a void helper returns from the helper only, so the calling test goes on after a
    // failure here.
    ASSERT_EQ(_putenv(assignment), 0);
#else
    ASSERT_EQ(putenv(const_cast<char*>(assignment)), 0);
#endif
}

TEST(Sha1, KnownDigests) {
    EXPECT_EQ(Hex(Sha1("abc")), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Hex(Sha1("")), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    EXPECT_EQ(Hex(Sha1(std::string(1000000, 'a'))), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
    // The length constructor keeps the NUL byte and everything after it. This line only checks
    // that the same input gives the same digest twice.
    EXPECT_EQ(Hex(Sha1(std::string("\0\xFF", 2))), Hex(Sha1(std::string("\0\xFF", 2))));
    EXPECT_NE(Hex(Sha1(std::string("\0a", 2))), Hex(Sha1("a"))); // bytes after NUL count
}

TEST(ExpandEnvironment, ReplacesKnownNamesAndKeepsTheRest) {
    // The value holds a backslash and a space, so the cases show that expansion inserts it
    // verbatim.
    SetVariable("TQ_PLATFORM_TEST_VAR=C:\\Some Folder");
    struct Case {
        const char* text;
        const char* expanded;
    };
    // The fifth case: the first pair of percent signs holds an unknown name and is kept as
    // written. Its closing '%' is not reused to open "%TQ_PLATFORM_TEST_VAR%", so the rest stays
    // literal too. A lone '%' and an empty "%%" are also kept as they stand.
    const Case cases[] = {
        {"%TQ_PLATFORM_TEST_VAR%\\x.dll", "C:\\Some Folder\\x.dll"},
        {"%tq_platform_test_var%", "C:\\Some Folder"}, // names ignore case
        {"a%TQ_PLATFORM_TEST_VAR%b%TQ_PLATFORM_TEST_VAR%", "aC:\\Some FolderbC:\\Some Folder"},
        {"%TQ_NO_SUCH_VAR%\\x", "%TQ_NO_SUCH_VAR%\\x"},
        {"%TQ_NO_SUCH_VAR%TQ_PLATFORM_TEST_VAR%", "%TQ_NO_SUCH_VAR%TQ_PLATFORM_TEST_VAR%"},
        {"100%", "100%"},
        {"%%", "%%"},
        {"no references", "no references"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvironment(c.text), c.expanded) << c.text;
    EXPECT_EQ(GetEnvironmentVariableText("TQ_PLATFORM_TEST_VAR"), "C:\\Some Folder");
    // An unset variable reads as an empty string rather than as a failure.
    EXPECT_EQ(GetEnvironmentVariableText("TQ_NO_SUCH_VAR"), "");
    // The Windows folder is known under its usual names in both builds.
    EXPECT_TRUE(EqualsIgnoreAsciiCase(ExpandEnvironment("%SystemRoot%"), WindowsFolder()))
        << ExpandEnvironment("%SystemRoot%");
}

TEST(Clock, NowIsTheLocalDateAndTheBiasLeadsToUtc) {
    using namespace std::chrono;
    const double utcSeconds = duration<double>(system_clock::now().time_since_epoch()).count();
    // Converts Unix seconds to days and shifts them to the day count Now() uses. For example,
    // 86400 seconds gives 1 + 25569 = 25570.0.
    const double utcNow = utcSeconds / 86400.0 + 25569.0; // 25569 = 1970-01-01
    const double localNow = Now();
    EXPECT_LT(std::fabs(localNow - utcNow), 1.0); // no zone is a day away
    // The bias is in minutes, 1440 per day, and local time plus the bias must land within an hour
    // of UTC. A zone one hour ahead has bias -60, so a local 25570.5 becomes 25570.5 - 60/1440 ≈
    // 25570.458.
    const double viaBias = localNow + TimeZoneBiasMinutes() / 1440.0;
    EXPECT_LT(std::fabs(viaBias - utcNow), 1.0 / 24) << "bias " << TimeZoneBiasMinutes();

    const TimeZoneInfo tz = CurrentTimeZone();
    // The effective bias is the base bias plus the extra for whichever mode is active, or nothing
    // when the mode is neither. It must equal TimeZoneBiasMinutes.
    const int32_t effective = tz.bias + (tz.mode == TimeZoneMode::Daylight   ? tz.daylightBias
                                         : tz.mode == TimeZoneMode::Standard ? tz.standardBias
                                                                             : 0);
    EXPECT_EQ(effective, TimeZoneBiasMinutes());
    EXPECT_GT(OsMajorVersion(), 0);

    // TickCount wraps at 2^32, so elapsed time is taken by unsigned subtraction. From before =
    // 0xFFFFFFF0 to a later 0x00000020 the difference is 0x30 = 48.
    const uint32_t before = TickCount();
    SleepMs(50);
    SleepMs(0);
    // Only 20 of the 50 sleep milliseconds are required. This lower bound accepts tick counters
    // that advance in coarse steps.
    EXPECT_GE(static_cast<uint32_t>(TickCount() - before), 20u); // modulo 2^32, as callers do
}

TEST(RunProgram, StartsByFullPathWithArgumentsAsGiven) {
#ifdef _WIN32
    const std::string cmd = WindowsFolder() + "\\system32\\cmd.exe";
    // The child's exit code comes back as RunProgramAndWait's result.
    EXPECT_EQ(RunProgramAndWait(cmd, "/c exit 7"), 7);
    // A program that cannot be started gives -1 instead of an exit code.
    EXPECT_EQ(RunProgramAndWait(WindowsFolder() + "\\system32\\no-such-program.exe", ""), -1);
    // Windows and every Wine prefix open .ini files with Notepad.
    const std::string ini = ProgramForExtension(".ini");
    // Checking the size first keeps substr(size - 11) in range. "notepad.exe" is exactly 11
    // characters.
    ASSERT_GE(ini.size(), 11u) << ini;
    EXPECT_TRUE(EqualsIgnoreAsciiCase(ini.substr(ini.size() - 11), "notepad.exe")) << ini;
#else
    const std::string sh = FromHostPath("/bin/sh");
    // sh -c 'exit $#' sh "a b" "" c: three arguments after the script name.
    EXPECT_EQ(RunProgramAndWait(sh, "-c \"exit $#\" sh \"a b\" \"\" c"), 3);
    EXPECT_EQ(RunProgramAndWait(sh, "-c " + QuoteArgument("exit 7")), 7);
    // The argument text never reaches a shell: ';' and '$(...)' are plain characters.
    EXPECT_EQ(RunProgramAndWait(sh, "-c \"exit $#\" sh a;b $(false)"), 2);
    EXPECT_EQ(RunProgramAndWait(FromHostPath("/no/such/program"), ""), -1);
    // A drive letter with no mapping gives no program to start.
    EXPECT_FALSE(RunProgram("Q:\\unmapped.exe", ""));
#endif
    EXPECT_FALSE(RunProgram("C:\\no\\such\\program.exe", "x"));
    EXPECT_EQ(ProgramForExtension(".tq-no-such-extension"), "");
    // An empty target opens nothing and reports false.
    EXPECT_FALSE(ShellOpen(""));
}

TEST(CommandLineArguments, GivesEveryArgument) {
    char program[] = "prog";
    char spaced[] = "a b";
    char* argv[] = {program, spaced, nullptr};
    const auto args = CommandLineArguments(2, argv);
#ifdef _WIN32
    // The wide command line of the running test program, not the given argv.
    ASSERT_FALSE(args.empty());
    EXPECT_NE(args[0].find("test_platform"), std::string::npos) << args[0];
#else
    // On POSIX the given argv comes back unchanged, and "a b" stays one element.
    EXPECT_EQ(args, (std::vector<std::string>{"prog", "a b"}));
#endif
}

} // namespace
} // namespace tq::platform
