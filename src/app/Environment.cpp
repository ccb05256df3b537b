/*
 * Sets up the program's folder layout at start. Every path is derived from one program folder, and
 * the three subfolders are made to exist in turn, stopping at the first one that cannot be
 * created.
 */
#include "app/Environment.h"

#include "files/PathFunctions.h"
#include "platform/System.h"

namespace tq {

namespace {

// A path counts as a folder only when its attributes can be read and carry the directory flag; a
// missing path or a plain file gives false.
bool IsFolder(std::string_view path) {
    const uint32_t attributes = platform::FileAttributesOf(path);
    return attributes != platform::kInvalidAttributes &&
           (attributes & platform::kAttrDirectory) != 0;
}

// The folder, created when missing; false when it is not there afterwards.
bool EnsureFolder(const std::string& folder) {
    const std::string path = StripTrailingBackslash(folder);
    if (IsFolder(path)) return true;
    // What MakeDirectory returns is not used; the second check decides, so a folder present
    // afterwards counts whatever the create call reported.
    platform::MakeDirectory(path);
    return IsFolder(path);
}

} // namespace

bool InitEnvironment(TEnvironment& env, std::string& errorText, std::string_view programFolder) {
    errorText.clear();
    std::string program(programFolder.empty() ? platform::ExecutableFolder()
                                              : std::string(programFolder));
    EnsureTrailing(program, '\\');
    env.ProgramDir = program;
    env.BackupsDir = program + "Backups\\";
    env.LanguagesDir = program + "Languages\\";
    env.DataDir = program + "Data\\";
    env.FileCacheFile = env.DataDir + "FileCache.dat";
    env.SettingsFile = env.DataDir + "Settings.dat";
    for (const std::string* folder : {&env.BackupsDir, &env.LanguagesDir, &env.DataDir}) {
        if (!EnsureFolder(*folder)) {
            errorText = "Cannot create the folder \"" + *folder + "\".";
            return false;
        }
    }
    return true;
}

} // namespace tq
