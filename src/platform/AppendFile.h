#pragma once
// A file that is written only by appending, whose bytes can be forced onto the disk: a
// backup block must really be there before the registry item it saves is deleted, not just
// handed to the system's cache, where a power cut would lose it.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tq::platform {

class TAppendFile {
public:
    TAppendFile();
    ~TAppendFile();
    TAppendFile(const TAppendFile&) = delete;
    TAppendFile& operator=(const TAppendFile&) = delete;

    // Creates the file (Windows-form path), emptying one that exists. False when it cannot.
    bool Create(std::string_view path);
    // Opens the file (Windows-form path) to append to it, creating it when missing. Other
    // processes may append to it meanwhile (several runs logging to one file).
    bool OpenToAppend(std::string_view path);
    // Appends bytes at the end; false unless every byte was written.
    bool Write(std::string_view bytes);
    // Waits until the file's data is on the disk (FlushFileBuffers; fdatasync, which also
    // waits for the size the data gives the file).
    bool FlushToDisk();
    // Cuts the file back to size bytes and goes on writing from there.
    bool Truncate(std::uint64_t size);
    // The file's size as the system reports it; false when it cannot be read.
    bool Size(std::uint64_t& size) const;
    void Close();
    bool IsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tq::platform
