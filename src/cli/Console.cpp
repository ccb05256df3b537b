#include "cli/Console.h"

#include <cstdio>
#include <string>

#include "platform/Console.h"
#include "platform/System.h"

namespace tq::cli {

namespace {

// How long rows may wait in the buffer before a terminal shows them.
constexpr uint32_t kTerminalFlushMs = 250;

} // namespace

TConsole::TConsole()
    : stdoutTerminal_(platform::IsTerminal(platform::StdStream::Output)),
      stderrTerminal_(platform::IsTerminal(platform::StdStream::Error)) {
    // The C runtime of the Windows build writes a character device (a console, NUL)
    // unbuffered, one system call per piece of a row, which costs milliseconds under Wine:
    // rows are collected and written in blocks, and a terminal still sees them promptly.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
    lastFlush_ = platform::TickCount();
}

void TConsole::WriteRow(std::string_view line) {
    // Both streams on one terminal: the row must not land in the middle of the progress line.
    if (progressVisible_ && stdoutTerminal_) ClearProgress();
    row_.assign(line);
    row_ += '\n';
    std::fwrite(row_.data(), 1, row_.size(), stdout);
    if (stdoutTerminal_ && platform::TickCount() - lastFlush_ >= kTerminalFlushMs) Flush();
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
    messages_.emplace_back(text);
}

void TConsole::Flush() {
    std::fflush(stdout);
    lastFlush_ = platform::TickCount();
}

} // namespace tq::cli
