#pragma once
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
// Minutes to add to local time to get UTC (Windows' TIME_ZONE_INFORMATION.Bias).
int32_t TimeZoneBiasMinutes();
// Major version of the operating system (Windows: 10 on 10/11; Linux: the kernel's).
int OsMajorVersion();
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

struct DirEntry {
    std::string name;       // name only, no folder
    uint32_t attributes = 0;
    uint64_t size = 0;
    bool IsDirectory() const { return (attributes & kAttrDirectory) != 0; }
    bool IsReparsePoint() const { return (attributes & kAttrReparsePoint) != 0; }
};
// Calls visit for every entry of folder matching the wildcard mask ("*" for all), "." and
// ".." left out. visit returns false to stop early. False when the folder cannot be read.
bool ListDirectory(std::string_view folder, std::string_view mask,
                   const std::function<bool(const DirEntry&)>& visit);

bool MakeDirectory(std::string_view path);   // one level
bool RemoveEmptyDirectory(std::string_view path);
bool RemoveFile(std::string_view path);
// Removes a symbolic link or junction itself, never what it points to.
bool RemoveLink(std::string_view path);
bool RenameFile(std::string_view from, std::string_view to);   // replaces an existing target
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
std::string ExpandEnvironment(std::string_view text);
std::string GetEnvironmentVariableText(std::string_view name);

// Switches the critical-error and "no disk" dialogs off (true) or back on (false).
void SetCriticalErrorDialogs(bool enabled);

// Windows form <-> host form. In the Windows build both are the identity.
std::string ToHostPath(std::string_view windowsPath);
std::string FromHostPath(std::string_view hostPath);

// ---- shell ---------------------------------------------------------------------------

// Opens a document or web address with its associated program.
bool ShellOpen(std::string_view target);
// Starts a program (full path) with the given argument text, shown normally; no wait.
bool RunProgram(std::string_view program, std::string_view arguments);
// Starts a program and waits for it; the exit code, or -1 when it could not start.
int RunProgramAndWait(std::string_view program, std::string_view arguments);
// The program associated with a file extension (".txt"), empty when none. Uses the
// shell's association query; never creates probe files.
std::string ProgramForExtension(std::string_view extension);

// ---- hashing -------------------------------------------------------------------------

std::array<uint8_t, 20> Sha1(std::string_view bytes);

// ---- console arguments -------------------------------------------------------------------

// The process arguments as UTF-8 (the Windows build reads the wide command line).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

}  // namespace tq::platform
