#include "backup/RegFileWriter.h"

#include <filesystem>
#include <system_error>

#include "platform/System.h"
#include "platform/Utf.h"

namespace tq {

namespace {

std::filesystem::path FsPath(const std::string& host) {
    // From UTF-8 explicitly: the Windows build must not go through the ANSI code page.
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(host.data()), host.size()));
}

std::string ToUtf16LeBytes(std::string_view text) {
    std::u16string units = platform::Utf8ToUtf16(text);
    std::string bytes;
    bytes.resize(units.size() * 2);
    for (size_t i = 0; i < units.size(); ++i) {
        bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
    }
    return bytes;
}

bool SystemWrite(std::ofstream& stream, std::string_view bytes) {
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    stream.flush();
    return stream.good();
}

bool SystemTruncate(const std::string& hostPath, std::uint64_t size) {
    std::error_code error;
    std::filesystem::resize_file(FsPath(hostPath), size, error);
    if (error) return false;
    // Believe the file, not the call.
    const std::uintmax_t now = std::filesystem::file_size(FsPath(hostPath), error);
    return !error && now == size;
}

} // namespace

TRegFileWriter::TRegFileWriter() {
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
    lastHeader_.clear();
    hostPath_ = platform::ToHostPath(path);
    stream_.open(FsPath(hostPath_), std::ios::binary | std::ios::out | std::ios::trunc);
    if (!stream_.is_open()) return false;
    return !wide_ || Write("\xFF\xFE");
}

bool TRegFileWriter::Write(std::string_view bytes) {
    if (!IsOpen()) return false;
    if (ops_.Write(stream_, bytes)) {
        size_ += bytes.size();
        return true;
    }
    // Whatever part reached the file goes again. Closing first: bytes still in the stream's
    // buffer would otherwise follow the cut.
    stream_.close();
    if (!ops_.Truncate(hostPath_, size_)) {
        damaged_ = true;
        failed_ = true;
        return false;
    }
    stream_.clear();
    stream_.open(FsPath(hostPath_), std::ios::binary | std::ios::out | std::ios::app);
    failed_ = !stream_.is_open();
    return false;
}

bool TRegFileWriter::Append(std::string_view text) {
    if (!IsOpen()) return false;
    if (!wide_) return Write(text);
    const std::string bytes = ToUtf16LeBytes(text);
    return Write(bytes);
}

bool TRegFileWriter::AppendToSection(std::string_view header, std::string_view lines) {
    if (!IsOpen()) return false;
    if (lastHeader_ == header) return Append(lines);
    std::string chunk = "\r\n";
    chunk += header;
    chunk += "\r\n";
    chunk += lines;
    if (!Append(chunk)) return false;
    lastHeader_ = header;
    return true;
}

void TRegFileWriter::Close() {
    if (stream_.is_open()) stream_.close();
    lastHeader_.clear();
}

} // namespace tq
