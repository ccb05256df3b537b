/*
 * Writes the .reg text of keys and values. FormatRegValueLines picks a quoted string, a dword or a
 * hex(N) byte list for each value, built from the escaping and list helpers here. RegeditRestores
 * tells beforehand whether the editor's import would bring the bytes back.
 */
#include "registry/RegText.h"

#include <cstdio>

#include "registry/RegFileText.h"
#include "registry/RegStringData.h"

namespace tq {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
// Ends a list line: a backslash, CR LF, then two blanks indenting the next line.
constexpr std::string_view kContinuation = "\\\r\n  ";

void AppendHexByte(std::string& out, std::uint8_t b) {
    out.push_back(kHexDigits[b >> 4]);
    out.push_back(kHexDigits[b & 0x0F]);
}

// kRegBinary is written "hex"; any other type as its number in lower-case hex, so type 2 gives
// "hex(2)" and 0x20 gives "hex(20)".
std::string HexTypeTag(std::uint32_t type) {
    if (type == kRegBinary) return "hex";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "hex(%x)", static_cast<unsigned>(type));
    return buffer;
}

} // namespace

std::string EscapeRegText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    return out;
}

std::string RegSectionHeader(std::string_view rootName, std::string_view keyPath) {
    std::string header = "[";
    header += rootName;
    if (!keyPath.empty()) {
        header += '\\';
        header += keyPath;
    }
    header += ']';
    return header;
}

std::string FormatRegByteList(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size() * 3 + bytes.size() / 25 * kContinuation.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        AppendHexByte(out, bytes[i]);
        // No comma after the last byte: three bytes give "01,02,03".
        if (i + 1 == bytes.size()) break;
        out.push_back(',');
        if (i > 0 && i % 25 == 0) out += kContinuation;
    }
    return out;
}

std::string FormatRegWideByteList(std::u16string_view units) {
    std::string out;
    out.reserve(units.size() * 6 + units.size() / 9 * kContinuation.size());
    int counter = 0;
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t unit = units[i];
        AppendHexByte(out, static_cast<std::uint8_t>(unit & 0xFF));
        out.push_back(',');
        AppendHexByte(out, static_cast<std::uint8_t>(unit >> 8));
        out.push_back(',');
        // Traced without NULs: the counter is 2(k-1) at the check after unit k, so the first break
        // follows the 11th unit and every later one 10 units on.
        if (unit == 0) ++counter;
        if (i + 1 < units.size() && counter >= 19) {
            out += kContinuation;
            counter = 0;
        }
        counter += 2;
    }
    // The empty input leaves nothing to pop and yields the empty text.
    if (!out.empty()) out.pop_back(); // the comma after the last unit
    return out;
}

bool IsRegLineText(std::string_view text) {
    // The explicit length 3 keeps the NUL in the set; the literal alone would end before it.
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

bool RegeditRestores(std::uint32_t type, const RegBytes& data) {
    // Non-string types and string data of even length import back as the same bytes.
    if (!IsStringType(type) || data.size() % 2 == 0) return true;
    if (data.size() == 1) return false;
    // For 5 bytes last is 2: bytes 2 and 3 are the last whole unit, byte 4 the odd one; 3 bytes
    // give last 0.
    const size_t last = data.size() - 3; // the last whole character's first byte
    return data[last] == 0 && data[last + 1] == 0;
}

bool FormatRegValueLines(std::string_view name, std::uint32_t type, const RegBytes& data,
                         std::string& lines) {
    // The name is written as text, so one with a line break, a NUL or invalid UTF-8 cannot be
    // written at all.
    if (!IsRegLineText(name) || !regtext::IsValidUtf8(name)) return false;
    std::string quotedName = name.empty() ? std::string("@") : "\"" + EscapeRegText(name) + "\"";

    if (type == kRegSz && IsPlainRegString(data)) {
        // The text without its terminator; the quoted form gives back exactly these bytes.
        const std::string text = RegStringToUtf8(std::span(data).first(data.size() - 2));
        lines = quotedName + "=\"" + EscapeRegText(text) + "\"\r\n";
        return true;
    }
    if (type == kRegDword && data.size() == 4) {
        // Little-endian: bytes 01 02 00 00 give 0x201, written "dword:00000201".
        std::uint32_t v = data[0] | (data[1] << 8) | (data[2] << 16) |
                          (static_cast<std::uint32_t>(data[3]) << 24);
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%08X", static_cast<unsigned>(v));
        lines = quotedName + "=dword:" + buffer + "\r\n";
        return true;
    }

    // Everything else as the bytes the registry holds. String data of an even length keeps
    // the layout of the wide lists; an odd length has no characters to lay out by.
    const std::string list = IsStringType(type) && data.size() % 2 == 0
                                 ? FormatRegWideByteList(RegStringUnits(data))
                                 : FormatRegByteList(data);
    // Example: REG_BINARY 01 02 named "x" gives CR LF, "x"=hex:01,02 and CR LF.
    lines = "\r\n" + quotedName + "=" + HexTypeTag(type) + ":" + list + "\r\n";
    return true;
}

} // namespace tq
