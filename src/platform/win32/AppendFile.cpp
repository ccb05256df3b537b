/*
 * Windows side of TAppendFile: an Impl holds one file handle, which Create and OpenToAppend
 * replace after closing the previous one. Write, Truncate, FlushToDisk and Size act on that handle
 * and fail while none is open. Each Write first moves to the end of the file, so writes after a
 * Truncate continue at the new end.
 */
#include <windows.h>

#include <algorithm>

#include "platform/AppendFile.h"
#include "platform/Utf.h"
#include "platform/win32/WinHandles.h"

namespace tq::platform {

struct TAppendFile::Impl {
    // Invalid while closed; IsOpen answers from it.
    win32::UniqueFileHandle file;
};

TAppendFile::TAppendFile() : impl_(std::make_unique<Impl>()) {}
TAppendFile::~TAppendFile() = default;

// Creates the file or empties an existing one; on failure the object stays closed, since Close ran
// first.
bool TAppendFile::Create(std::string_view path) {
    Close();
    // Others may read it meanwhile (a viewer), but nobody else writes to it.
    impl_->file.Reset(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

bool TAppendFile::OpenToAppend(std::string_view path) {
    Close();
    // Append access only: every write lands at the end, even between two processes.
    impl_->file.Reset(::CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA | SYNCHRONIZE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return IsOpen();
}

bool TAppendFile::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    LARGE_INTEGER end{};
    // With append access the system writes at the end anyway; for a handle from Create this seek
    // is what puts each write at the end.
    if (!::SetFilePointerEx(impl_->file.Get(), end, nullptr, FILE_END)) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // At most 1 GiB per call, since WriteFile takes a 32-bit count; e.g. 3 GiB goes out in
        // three calls.
        const DWORD chunk =
            static_cast<DWORD>(std::min<size_t>(bytes.size() - done, static_cast<size_t>(1) << 30));
        DWORD written = 0;
        // A write that takes zero bytes counts as failure, so the loop cannot spin forever.
        if (!::WriteFile(impl_->file.Get(), bytes.data() + done, chunk, &written, nullptr) ||
            written == 0)
            return false;
        done += written;
    }
    return true;
}

bool TAppendFile::FlushToDisk() {
    return IsOpen() && ::FlushFileBuffers(impl_->file.Get()) != 0;
}

bool TAppendFile::Truncate(std::uint64_t size) {
    if (!IsOpen()) return false;
    LARGE_INTEGER position{};
    position.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile cuts or extends the file at the pointer, so a size beyond the current end grows
    // the file.
    return ::SetFilePointerEx(impl_->file.Get(), position, nullptr, FILE_BEGIN) &&
           ::SetEndOfFile(impl_->file.Get());
}

bool TAppendFile::Size(std::uint64_t& size) const {
    LARGE_INTEGER value{};
    if (!IsOpen() || !::GetFileSizeEx(impl_->file.Get(), &value)) return false;
    size = static_cast<std::uint64_t>(value.QuadPart);
    return true;
}

void TAppendFile::Close() {
    impl_->file.Reset();
}

bool TAppendFile::IsOpen() const {
    return impl_->file.Valid();
}

} // namespace tq::platform
