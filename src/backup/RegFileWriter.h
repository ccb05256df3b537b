#pragma once
// Appends .reg text to a file so that the file on disk is complete after every write: each
// chunk (a section header with its value lines, or one value's lines) goes out in one write
// and is flushed at once. Nothing already written is ever read back or rewritten, so
// writing n values costs n appends.
//
// The "Windows Registry Editor Version 5.00" form is UTF-16LE with a byte order mark: the
// registry editor brings back multi-strings and names outside ASCII intact only from such a
// file. The "REGEDIT4" form is written as the UTF-8 text itself.

#include <fstream>
#include <string>
#include <string_view>

namespace tq {

class TRegFileWriter {
public:
    TRegFileWriter() = default;
    ~TRegFileWriter() = default;
    TRegFileWriter(const TRegFileWriter&) = delete;
    TRegFileWriter& operator=(const TRegFileWriter&) = delete;

    // Creates (or empties) the file; wide = UTF-16LE with a byte order mark.
    bool Create(std::string_view path, bool wide);
    // Appends UTF-8 text in the file's encoding and flushes it. After one failed write the
    // writer stays failed: a half-written chunk must not be followed by more data.
    bool Append(std::string_view text);
    // Appends lines to the section of header: when the last section written is another one,
    // an empty line and the header go first, in the same write.
    bool AppendToSection(std::string_view header, std::string_view lines);
    void Close();

    bool IsOpen() const { return stream_.is_open() && !failed_; }

private:
    std::ofstream stream_;
    bool wide_ = false;
    bool failed_ = false;
    std::string lastHeader_;
};

} // namespace tq
