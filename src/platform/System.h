#pragma once
// Layer platform (the bottom): the OS vocabulary and services. Uses nothing of the program.
//
// System services the core needs from the operating system: clock, drives, files,
// environment, shell and hashing. Paths are Windows-form UTF-8 texts ("C:\Dir\File.exe")
// in both builds; the Linux build maps drive letters to host folders (see DriveMap.h).
//
// Names deliberately avoid the Win32 macro names (GetFileAttributes, DeleteFile ...) so
// this header can be included next to <windows.h>.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tq::platform {

// ---- clock ---------------------------------------------------------------------------

// Milliseconds since start-up, 32 bits wide and wrapping (about every 49.7 days).
uint32_t TickCount();
// Local date-time as days since 1899-12-30, the time of day as the fraction.
double Now();
// Minutes to add to local time to get UTC right now, daylight saving included
// (TIME_ZONE_INFORMATION.Bias plus the bias of the season in effect).
int32_t TimeZoneBiasMinutes();

// The time-zone information as Windows reports it. Biases are in minutes, positive west
// of UTC; Unknown is what Windows reports for a zone without daylight saving.
enum class TimeZoneMode { Unknown, Standard, Daylight };
struct TimeZoneInfo {
    int32_t bias = 0;         // standard-time bias
    int32_t standardBias = 0; // added to bias in standard time (normally 0)
    int32_t daylightBias = 0; // added to bias in daylight time (normally -60)
    TimeZoneMode mode = TimeZoneMode::Unknown;
};
TimeZoneInfo CurrentTimeZone();

// A calendar date and time as days since 1899-12-30 with the time of day as the fraction
// (the same scale as Now). Month 1-12, day 1-31.
double EncodeDateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                      int millisecond = 0);
// Major version of the operating system (Windows: 10 on 10/11; Linux: the kernel's).
int OsMajorVersion();
// The Windows build runs under Wine (on Linux), not on Windows itself; false in the Linux
// build.
bool RunningUnderWine();
// The process may change what only administrators may (HKEY_LOCAL_MACHINE): on Windows an
// elevated token; in the Linux build, whose registry is a loaded copy, always.
bool ProcessHasAdminRights();
// Waits the given milliseconds; 0 only yields the processor.
void SleepMs(uint32_t ms);

// ---- drives --------------------------------------------------------------------------

// Values are those of Windows' DRIVE_* constants.
enum class DriveType : int {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// Drive type of a root path such as "C:\".
DriveType DriveTypeOf(std::string_view rootPath);

struct VolumeInfo {
    uint32_t serialNumber = 0;
    std::string label;
    std::string fileSystem;
};
bool GetVolumeInfo(std::string_view rootPath, VolumeInfo& info);
bool GetDiskSpace(std::string_view rootPath, uint64_t& totalBytes, uint64_t& freeBytes);
// Letters of the drives that exist, in order ("CDZ").
std::string LogicalDriveLetters();

// ---- files ---------------------------------------------------------------------------

// Windows FILE_ATTRIBUTE_* bits; kInvalidAttributes when the path does not exist.
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;
constexpr uint32_t kAttrReadOnly = 0x1;
constexpr uint32_t kAttrHidden = 0x2;
constexpr uint32_t kAttrSystem = 0x4;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
constexpr uint32_t kAttrReparsePoint = 0x400;

uint32_t FileAttributesOf(std::string_view path);

// Matches a file name against a wildcard mask: '*' any run of characters, '?' exactly one
// character, ASCII letters compared ignoring case, every other byte as itself. As on
// Windows, "*.*" matches every name and a mask ending in ".*" also matches the name
// without any extension ("readme" matches "readme.*").
bool MatchesMask(std::string_view name, std::string_view mask);

struct DirEntry {
    std::string name; // name only, no folder
    uint32_t attributes = 0;
    uint64_t size = 0;
    bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
    bool IsReparsePoint() const { return (attributes & kAttrReparsePoint) != 0; }
};
// Calls visit for every entry of folder matching the wildcard mask ("*" for all, see
// MatchesMask; the same matcher in both builds, so short 8.3 names never match), "." and
// ".." left out. Links are reported as links (kAttrReparsePoint), never followed.
// visit returns false to stop early. False when the folder cannot be read.
bool ListDirectory(std::string_view folder, std::string_view mask,
                   const std::function<bool(const DirEntry&)>& visit);

bool MakeDirectory(std::string_view path); // one level
bool RemoveEmptyDirectory(std::string_view path);
// Deletes a file. Like Windows, a read-only file is not deleted (false).
bool RemoveFile(std::string_view path);
// Removes a symbolic link or junction itself, never what it points to. False when path
// is not a link (a plain file or folder is left alone).
bool RemoveLink(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to); // replaces an existing target
bool SetReadOnly(std::string_view path, bool readOnly);

// Whole-file helpers (binary). ReadWholeFile is false when the file cannot be read.
bool ReadWholeFile(std::string_view path, std::string& bytes);
bool WriteWholeFile(std::string_view path, std::string_view bytes);

// The Windows folder ("C:\Windows"), without a trailing backslash.
std::string WindowsFolder();
// The folder for temporary files, with a trailing backslash.
std::string TempFolder();
// The folder of the running executable, with a trailing backslash.
std::string ExecutableFolder();
// %NAME% references replaced by the environment's values; unknown names stay as written.
// Names ignore ASCII case, as on Windows. The Linux build also knows SystemRoot and windir
// (the Windows folder) and SystemDrive (its drive) when the environment lacks them.
std::string ExpandEnvironment(std::string_view text);
// The value of one environment variable, empty when it is not set.
std::string GetEnvironmentVariableText(std::string_view name);
// The security identifier of the user this process runs as ("S-1-5-21-..."), the name of
// that user's hive under HKEY_USERS; empty where the process has no user token (the Linux
// build).
std::string CurrentUserSid();

// Called first thing by both programs: every DLL loaded later by name alone, by the program
// or by Windows' own DLLs on its behalf, comes from System32, never from the program's
// folder (often a download folder, where anyone may have put a DLL of the same name) or the
// current folder. Nothing to do in the Linux build.
void LoadDllsFromSystemOnly();

// enabled = false switches the critical-error and "no disk" dialogs off (during scans and
// cache creation); true switches them back on. Nothing to switch in the Linux build.
void SetCriticalErrorDialogs(bool enabled);

// Windows form <-> host form. In the Windows build both are the identity. In the Linux
// build ToHostPath is empty for a path that cannot exist there (a letter that is not
// mapped, a UNC path) and FromHostPath is empty for a host path outside every drive.
std::string ToHostPath(std::string_view windowsPath);
std::string FromHostPath(std::string_view hostPath);

// ---- shell ---------------------------------------------------------------------------

// Opens a document or web address with its associated program.
bool ShellOpen(std::string_view target);
// Starts a program (full path) with the given argument text, shown normally; no wait.
// The argument text is one Windows command line (see CommandLine.h for quoting); no
// shell is involved in either build.
bool RunProgram(std::string_view program, std::string_view arguments);
// Starts a program and waits for it; the exit code, or -1 when it could not start.
int RunProgramAndWait(std::string_view program, std::string_view arguments);
// Starts a program (full path) the way the shell does, so that Windows asks for elevation
// when the program needs it (CreateProcess fails with ERROR_ELEVATION_REQUIRED then; the
// registry editor needs it), and waits for it. The exit code; -1 when it did not run, with
// error saying why (the elevation was declined, the program could not be started).
// ownerWindow: the window the elevation prompt belongs to (an HWND), 0 for none. The Linux
// build has no elevation and runs the program as RunProgramAndWait does.
int RunElevatableAndWait(std::string_view program, std::string_view arguments, std::string& error,
                         std::uintptr_t ownerWindow = 0);
// The program associated with a file extension (".txt"), empty when none. Uses the
// shell's association query; never creates probe files. The Linux build has no such
// association table and always answers empty.
std::string ProgramForExtension(std::string_view extension);

// ---- hashing -------------------------------------------------------------------------

// SHA-1 digest of a byte string from the system's crypto library.
std::array<uint8_t, 20> Sha1(std::string_view bytes);

// ---- console arguments -------------------------------------------------------------------

// The process arguments as UTF-8 (the Windows build reads the wide command line).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

} // namespace tq::platform
