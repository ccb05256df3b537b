#pragma once
// Runs the built console front end as a child process from its own program folder: a
// fresh temporary folder holding a copy of the executable and of Languages\English.lng,
// so that its Data, Languages and Backups folders belong to the test alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "platform/SystemRegistryStore.h"
#include "platform/System.h"

namespace tq::test {

// The Windows build runs its children through cmd.exe, the Linux build through sh.
inline bool IsWindowsBuild() {
    return platform::CreateSystemRegistryStore() != nullptr;
}

struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    // Standard output as lines, line ends (LF or CR LF) removed.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < out.size()) {
            size_t end = out.find('\n', start);
            if (end == std::string::npos) end = out.size();
            std::string line = out.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }
};

class CliProgram {
public:
    CliProgram() {
        const std::string exe = IsWindowsBuild() ? "tavenquist-cli.exe" : "tavenquist-cli";
        // The test executable lives in <build>/tests, the program in <build>/src.
        const std::filesystem::path built =
            HostPathOf(platform::ExecutableFolder() + "..\\src\\" + exe);
        const std::filesystem::path language =
            HostPathOf(platform::ExecutableFolder() + "Languages\\English.lng");
        std::error_code error;
        std::filesystem::create_directories(HostPathOf(folder_.Path() + "Languages"), error);
        std::filesystem::copy_file(built, HostPathOf(folder_ / exe), error);
        EXPECT_FALSE(error) << "cannot copy " << built << ": " << error.message();
        std::filesystem::copy_file(language, HostPathOf(folder_.Path() + "Languages\\English.lng"),
                                   error);
        EXPECT_FALSE(error) << "cannot copy " << language << ": " << error.message();
        program_ = folder_ / exe;
    }

    // Words put before the program on its command line (Linux build), such as a command
    // that runs it in a namespace of its own.
    std::vector<std::string> Launcher;

    // The program folder (Windows form, trailing backslash).
    const TempFolder& Folder() const { return folder_; }

    CliResult Run(const std::vector<std::string>& args) const {
        const std::string out = folder_ / "stdout.txt";
        const std::string err = folder_ / "stderr.txt";
        std::string command;
        for (const std::string& word : Launcher)
            command += Quote(word) + " ";
        command += Quote(HostPathOf(program_).string());
        for (const std::string& arg : args)
            command += " " + Quote(arg);
        command += " >" + Quote(HostPathOf(out).string()) + " 2>" + Quote(HostPathOf(err).string());
        // cmd.exe /c drops the first and the last quote of a line that starts with one.
        if (IsWindowsBuild()) command = "\"" + command + "\"";
        CliResult result;
        int status = std::system(command.c_str());
        // sh's wait status: the exit code in the second byte when the child exited normally.
        result.exitCode = IsWindowsBuild()                        ? status
                          : (status >= 0 && (status & 0x7F) == 0) ? (status >> 8) & 0xFF
                                                                  : -1;
        platform::ReadWholeFile(out, result.out);
        platform::ReadWholeFile(err, result.err);
        return result;
    }

private:
    static std::string Quote(const std::string& arg) {
        std::string quoted = "\"";
        for (char c : arg) {
            // Inside double quotes sh still expands these; the tests pass no such text to cmd.
            if (!IsWindowsBuild() && (c == '"' || c == '\\' || c == '$' || c == '`'))
                quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }

    TempFolder folder_;
    std::string program_;
};

} // namespace tq::test
