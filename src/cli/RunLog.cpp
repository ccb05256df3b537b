/*
 * Collects timestamped log lines in memory and appends them to a file in batches. Line does
 * nothing while no file is open; pending text is written once it reaches kFlushBytes, on Flush,
 * and by the destructor.
 */
#include "cli/RunLog.h"

#include "cli/CliRegistry.h"
#include "platform/System.h"
#include "scan/ScanDates.h"

namespace tq::cli {

namespace {

constexpr size_t kFlushBytes = 1 << 16;

} // namespace

TRunLog::~TRunLog() {
    Flush();
}

bool TRunLog::Open(const std::string& path, std::string& error) {
    if (path.empty()) return true;
    if (!file_.OpenToAppend(CommandLinePath(path))) {
        error = "cannot open the log file " + path + " to append to it";
        return false;
    }
    return true;
}

void TRunLog::Line(std::string_view text) {
    if (!IsOpen()) return;
    pending_ += FormatDateTimeText(platform::Now(), "yyyy-mm-dd hh:nn:ss");
    pending_ += ' ';
    for (char c : text)
        pending_ += c == '\r' || c == '\n' ? ' ' : c;
    pending_ += "\r\n";
    // Text stays in memory until the batch reaches 65536 bytes (1 << 16).
    if (pending_.size() >= kFlushBytes) Flush();
}

void TRunLog::Flush() {
    if (!IsOpen() || pending_.empty()) return;
    file_.Write(pending_);
    pending_.clear();
}

} // namespace tq::cli
