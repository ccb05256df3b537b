#include "cli/Console.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace tq::cli {

TConsole::TConsole()
    : stdoutTerminal_(isatty(fileno(stdout)) != 0), stderrTerminal_(isatty(fileno(stderr)) != 0) {}

void TConsole::WriteRow(std::string_view line) {
    // Both streams on one terminal: the row must not land in the middle of the progress line.
    if (progressVisible_ && stdoutTerminal_) ClearProgress();
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void TConsole::ShowProgress(std::string_view text) {
    if (!stderrTerminal_) return;
    std::fflush(stdout);
    std::string line = "\r";
    line.append(text);
    if (text.size() < progressWidth_) line.append(progressWidth_ - text.size(), ' ');
    progressWidth_ = text.size();
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    progressVisible_ = true;
}

void TConsole::ClearProgress() {
    if (!progressVisible_) return;
    std::string line = "\r" + std::string(progressWidth_, ' ') + "\r";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    progressVisible_ = false;
    progressWidth_ = 0;
}

void TConsole::Message(std::string_view text) {
    ClearProgress();
    std::fflush(stdout);
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void TConsole::Flush() {
    std::fflush(stdout);
}

} // namespace tq::cli
