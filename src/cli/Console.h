#pragma once
// Where the console front end writes: rows to standard output, messages, the progress
// line and the summary to standard error. The progress line is shown only when standard
// error is a terminal, and is wiped before a row is written to the same terminal. Standard
// output is block-buffered; a terminal gets its rows at least every quarter second while
// rows come, and everything at Flush. One TConsole per process, made before any output.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tq::cli {

class TConsole {
public:
    TConsole();

    bool ProgressShown() const { return progressVisible_; }
    bool StderrIsTerminal() const { return stderrTerminal_; }

    // One row on standard output, followed by a line break.
    void WriteRow(std::string_view line);
    // Replaces the progress line (terminal only).
    void ShowProgress(std::string_view text);
    void ClearProgress();
    // One line on standard error.
    void Message(std::string_view text);
    void Flush();
    // Every line Message wrote, in order (the errors of a JSON summary).
    const std::vector<std::string>& Messages() const { return messages_; }

private:
    bool stdoutTerminal_;
    bool stderrTerminal_;
    bool progressVisible_ = false;
    size_t progressWidth_ = 0;
    uint32_t lastFlush_ = 0; // tick of the last flush of standard output
    std::string row_;        // a row and its line break, written at once
    std::vector<std::string> messages_;
};

} // namespace tq::cli
