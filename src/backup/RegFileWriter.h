#pragma once
// Appends .reg text to a file so that the file on disk is complete after every write: each
// chunk (a section header with its value lines, or one value's lines) goes out in one write
// and is flushed at once. Nothing already written is ever read back or rewritten, so
// writing n values costs n appends.
//
// A write that fails part-way (a full disk, a quota) must not leave the cut-off start of its
// chunk at the end of the file: a restore would import it (a cut hex line imports as other
// bytes and overwrites a value Fix never touched). The file is cut back to its size before
// the chunk, and the writer goes on after it. When the file cannot be cut back, the writer
// reports itself Damaged and writes nothing more.
//
// The "Windows Registry Editor Version 5.00" form is UTF-16LE with a byte order mark: the
// registry editor brings back multi-strings and names outside ASCII intact only from such a
// file. The "REGEDIT4" form is written as the UTF-8 text itself.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

namespace tq {

class TRegFileWriter {
public:
    // The two file operations a failure can strike, replaceable by tests: a disk that fills
    // up in the middle of a write, a file that cannot be cut back.
    struct TFileOps {
        // Writes and flushes the bytes; false when not all of them reached the file.
        std::function<bool(std::ofstream& stream, std::string_view bytes)> Write;
        // Cuts the file (host path) back to size bytes; false when it could not.
        std::function<bool(const std::string& hostPath, std::uint64_t size)> Truncate;
    };

    TRegFileWriter();
    ~TRegFileWriter() = default;
    TRegFileWriter(const TRegFileWriter&) = delete;
    TRegFileWriter& operator=(const TRegFileWriter&) = delete;

    // Creates (or empties) the file; wide = UTF-16LE with a byte order mark.
    bool Create(std::string_view path, bool wide);
    // Appends UTF-8 text in the file's encoding and flushes it. True when all of it is on
    // disk. False when it is not; the file then ends where it did before (or, Damaged, it
    // could not be cut back and the writer refuses every later write).
    bool Append(std::string_view text);
    // Appends lines to the section of header: when the last section written is another one,
    // an empty line and the header go first, in the same write.
    bool AppendToSection(std::string_view header, std::string_view lines);
    void Close();

    bool IsOpen() const { return stream_.is_open() && !failed_; }
    // A failed write left a cut-off chunk at the end of the file.
    bool Damaged() const { return damaged_; }
    // Bytes of complete chunks in the file.
    std::uint64_t Size() const { return size_; }

    void SetFileOps(TFileOps ops);

private:
    bool Write(std::string_view bytes);

    TFileOps ops_;
    std::ofstream stream_;
    std::string hostPath_;
    bool wide_ = false;
    bool failed_ = false;
    bool damaged_ = false;
    std::uint64_t size_ = 0;
    std::string lastHeader_;
};

} // namespace tq
