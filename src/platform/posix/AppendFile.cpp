/*
 * Owns one appendable file through a UniqueFd in Impl, which closes the descriptor on Close, on
 * reopening and on destruction. Create empties the file and OpenToAppend keeps its contents; both
 * close the current file first, so a failed open leaves the object closed. Paths go through
 * ToHostPath, and an empty result fails without any system call.
 */
#include "platform/AppendFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/System.h"
#include "platform/posix/PosixHandles.h"

namespace tq::platform {

struct TAppendFile::Impl {
    posix::UniqueFd fd;
};

TAppendFile::TAppendFile() : impl_(std::make_unique<Impl>()) {}
TAppendFile::~TAppendFile() = default;

bool TAppendFile::Create(std::string_view path) {
    Close();
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    impl_->fd.Reset(
        ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666));
    return IsOpen();
}

bool TAppendFile::OpenToAppend(std::string_view path) {
    Close();
    const std::string host = ToHostPath(path);
    if (host.empty()) return false;
    impl_->fd.Reset(::open(host.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
    return IsOpen();
}

bool TAppendFile::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop resumes after what was taken, and a
        // signal interruption just retries.
        const ssize_t n = ::write(impl_->fd.Get(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write that takes nothing would otherwise loop forever.
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TAppendFile::FlushToDisk() {
    // The data and the size it gives the file; the other metadata need not wait.
    return IsOpen() && ::fdatasync(impl_->fd.Get()) == 0;
}

bool TAppendFile::Truncate(std::uint64_t size) {
    // O_APPEND puts every later write at the new end.
    return IsOpen() && ::ftruncate(impl_->fd.Get(), static_cast<off_t>(size)) == 0;
}

bool TAppendFile::Size(std::uint64_t& size) const {
    struct stat info {};
    if (!IsOpen() || ::fstat(impl_->fd.Get(), &info) != 0) return false;
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}

void TAppendFile::Close() {
    impl_->fd.Reset();
}

bool TAppendFile::IsOpen() const {
    return impl_->fd.Valid();
}

} // namespace tq::platform
