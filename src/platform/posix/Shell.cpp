#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/CommandLine.h"
#include "platform/System.h"

extern char** environ;

namespace tq::platform {

namespace {

// Starts a program with an argument vector, no shell in between. searchPath looks the
// program up in PATH (only for the desktop's own opener).
bool Spawn(const std::string& program, const std::vector<std::string>& args, bool searchPath,
           pid_t& pid) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = searchPath
                       ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    return rc == 0;
}

int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Nobody waits for a program started without waiting; a detached reaper keeps it from
// lingering as a zombie.
void ReapLater(pid_t pid) {
    std::thread([pid] { Reap(pid); }).detach();
}

bool IsDrivePath(std::string_view text) {
    return text.size() >= 2 && text[1] == ':' &&
           ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
}

} // namespace

bool ShellOpen(std::string_view target) {
    // A leading '-' would reach the opener as an option rather than as a document.
    if (target.empty() || target[0] == '-') return false;
    std::string what(target);
    if (IsDrivePath(target) || target[0] == '\\') {
        what = ToHostPath(target);
        if (what.empty()) return false;
    }
    pid_t pid = 0;
    if (!Spawn("xdg-open", {what}, true, pid)) return false;
    ReapLater(pid);
    return true;
}

bool RunProgram(std::string_view program, std::string_view arguments) {
    const std::string host = ToHostPath(program);
    pid_t pid = 0;
    if (host.empty() || !Spawn(host, SplitCommandLine(arguments), false, pid)) return false;
    ReapLater(pid);
    return true;
}

int RunProgramAndWait(std::string_view program, std::string_view arguments) {
    const std::string host = ToHostPath(program);
    pid_t pid = 0;
    if (host.empty() || !Spawn(host, SplitCommandLine(arguments), false, pid)) return -1;
    return Reap(pid);
}

int RunElevatableAndWait(std::string_view program, std::string_view arguments, std::string& error,
                         std::uintptr_t /*ownerWindow*/) {
    error.clear();
    const int code = RunProgramAndWait(program, arguments);
    if (code < 0) error = "it could not be started";
    return code;
}

std::string ProgramForExtension(std::string_view /*extension*/) {
    // Linux desktops associate MIME types, not extensions, with programs that have no
    // Windows path; there is nothing to answer.
    return {};
}

} // namespace tq::platform
