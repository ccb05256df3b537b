#include "backup/RegFileWriter.h"

#include <filesystem>

#include "platform/System.h"
#include "platform/Utf.h"

namespace tq {

namespace {

std::filesystem::path HostPath(std::string_view windowsPath) {
    std::string host = platform::ToHostPath(windowsPath);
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

} // namespace

bool TRegFileWriter::Create(std::string_view path, bool wide) {
    Close();
    failed_ = false;
    wide_ = wide;
    lastHeader_.clear();
    stream_.open(HostPath(path), std::ios::binary | std::ios::out | std::ios::trunc);
    if (!stream_.is_open()) return false;
    if (wide_) {
        stream_.write("\xFF\xFE", 2);
        stream_.flush();
    }
    failed_ = !stream_.good();
    return !failed_;
}

bool TRegFileWriter::Append(std::string_view text) {
    if (!IsOpen()) return false;
    if (wide_) {
        std::string bytes = ToUtf16LeBytes(text);
        stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    } else {
        stream_.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    stream_.flush();
    failed_ = !stream_.good();
    return !failed_;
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
