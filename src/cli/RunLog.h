#pragma once
// --log FILE: what a scan or a fix found and did, appended to a text file that outlives
// the console (a fleet tool keeps only the last lines of its output). Each line starts
// with the local date and time; runs by several processes may share one file.

#include <string>
#include <string_view>

#include "platform/AppendFile.h"

namespace tq::cli {

class TRunLog {
public:
    TRunLog() = default;
    ~TRunLog();
    TRunLog(const TRunLog&) = delete;
    TRunLog& operator=(const TRunLog&) = delete;

    // Opens path (as given on the command line) to append to; false with error set when it
    // cannot be. An empty path leaves the log closed: Line then does nothing.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file_.IsOpen(); }
    // One line, stamped; line breaks inside text become spaces.
    void Line(std::string_view text);
    // Writes what is collected (done at every 64 KB, and at the end).
    void Flush();

private:
    platform::TAppendFile file_;
    std::string pending_;
};

} // namespace tq::cli
