#pragma once
// Appends .reg text to a file so that the file on disk is complete after every write: each
// block (see BackupBlocks.h) goes out in one write and is flushed to the disk at once.
// Nothing already written is ever read back or rewritten, so writing n values costs n
// appends.
//
// A write that fails part-way (a full disk, a quota) must not leave the cut-off start of its
// block at the end of the file, where it would sit in front of the next blocks. The file is
// cut back to its size before the block, and the writer goes on after it. When the file
// cannot be cut back, the writer reports itself Damaged and writes nothing more.
//
// The "Windows Registry Editor Version 5.00" form is UTF-16LE with a byte order mark: the
// registry editor brings back multi-strings and names outside ASCII intact only from such a
// file. The "REGEDIT4" form is written as the UTF-8 text itself.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/AppendFile.h"

namespace tq {

class TRegFileWriter {
public:
    // The file operations a failure can strike, replaceable by tests: a disk that fills up
    // in the middle of a write, a file that cannot be cut back, a process killed while it
    // writes.
    struct TFileOps {
        // Writes the bytes and forces them to the disk; false when not all of them got there.
        std::function<bool(platform::TAppendFile& file, std::string_view bytes)> Write;
        // Cuts the file back to size bytes; false when it could not.
        std::function<bool(platform::TAppendFile& file, std::uint64_t size)> Truncate;
    };

    TRegFileWriter();
    ~TRegFileWriter() = default;
    TRegFileWriter(const TRegFileWriter&) = delete;
    TRegFileWriter& operator=(const TRegFileWriter&) = delete;

    // Creates (or empties) the file; wide = UTF-16LE with a byte order mark.
    bool Create(std::string_view path, bool wide);
    // Appends UTF-8 text in the file's encoding and flushes it to the disk. True when all of
    // it is there. False when it is not; the file then ends where it did before (or, Damaged,
    // it could not be cut back and the writer refuses every later write).
    bool Append(std::string_view text);
    // Appends one block with its trailer (MakeBlock), as Append does.
    bool AppendBlock(std::string_view header, std::string_view lines, std::string_view item);
    void Close();

    bool IsOpen() const { return file_.IsOpen() && !failed_; }
    // A failed write left a cut-off block at the end of the file.
    bool Damaged() const { return damaged_; }
    // Bytes of complete blocks in the file.
    std::uint64_t Size() const { return size_; }

    void SetFileOps(TFileOps ops);

private:
    bool Write(std::string_view bytes);

    TFileOps ops_;
    platform::TAppendFile file_;
    bool wide_ = false;
    bool failed_ = false;
    bool damaged_ = false;
    std::uint64_t size_ = 0;
};

} // namespace tq
