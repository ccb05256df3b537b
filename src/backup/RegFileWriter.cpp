/*
 * Implements the append-only .reg writer. Every write goes through the replaceable Write
 * operation. On a failure the Truncate operation cuts the file back to size_, which counts only
 * the bytes of writes that fully succeeded. Create resets all state and, in the wide form, writes
 * the byte order mark first. Append converts UTF-8 to UTF-16LE only in the wide form.
 */
#include "backup/RegFileWriter.h"

#include "backup/BackupBlocks.h"
#include "registry/RegFileText.h"

namespace tq {

namespace {

bool SystemWrite(platform::TAppendFile& file, std::string_view bytes) {
    return file.Write(bytes) && file.FlushToDisk();
}

bool SystemTruncate(platform::TAppendFile& file, std::uint64_t size) {
    if (!file.Truncate(size)) return false;
    // Believe the file, not the call.
    std::uint64_t now = 0;
    // A failed Size query counts as a failed cut as well, so a truncate that cannot be confirmed
    // marks the writer damaged.
    return file.Size(now) && now == size;
}

} // namespace

TRegFileWriter::TRegFileWriter() {
    // Empty operations are replaced by the system defaults, so ops_ never holds an empty function
    // when Write calls it.
    SetFileOps({});
}

void TRegFileWriter::SetFileOps(TFileOps ops) {
    ops_ = std::move(ops);
    if (!ops_.Write) ops_.Write = SystemWrite;
    if (!ops_.Truncate) ops_.Truncate = SystemTruncate;
}

bool TRegFileWriter::Create(std::string_view path, bool wide) {
    Close();
    failed_ = false;
    damaged_ = false;
    size_ = 0;
    wide_ = wide;
    if (!file_.Create(path)) return false;
    // The byte order mark goes through Write, so it counts in size_ and a later cut-back never
    // removes it.
    return !wide_ || Write("\xFF\xFE");
}

bool TRegFileWriter::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    if (ops_.Write(file_, bytes)) {
        size_ += bytes.size();
        return true;
    }
    // Whatever part reached the file goes again.
    if (!ops_.Truncate(file_, size_)) {
        // Setting failed_ makes IsOpen false, so every later Write, Append and AppendBlock returns
        // false at once.
        damaged_ = true;
        failed_ = true;
    }
    return false;
}

bool TRegFileWriter::Append(std::string_view text) {
    if (!IsOpen()) return false;
    if (!wide_) return Write(text);
    const std::string bytes = regtext::Utf8ToUtf16Le(text);
    return Write(bytes);
}

bool TRegFileWriter::AppendBlock(std::string_view header, std::string_view lines,
                                 std::string_view item) {
    if (!IsOpen()) return false;
    return Append(MakeBlock(header, lines, item));
}

void TRegFileWriter::Close() {
    file_.Close();
}

} // namespace tq
