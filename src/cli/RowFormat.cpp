/*
 * Turns one scan result row into a single output line as text, TSV or JSON, with FormatRow
 * choosing among the three. The TSV form passes every field through EscapeTsvField, so tabs and
 * line breaks inside a field cannot split a column or a row. The JSON form builds an object from
 * JsonString literals, which check each non-ASCII sequence with Utf8SequenceLength. Nothing is
 * shared between calls; each call builds a new string.
 */
#include "cli/RowFormat.h"

#include <cstdint>
#include <cstdio>

namespace tq::cli {

namespace {

// Length of the valid UTF-8 sequence starting at text[i], or 0 when it is not one
// (overlong forms, surrogates and code points above U+10FFFF are invalid).
size_t Utf8SequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    size_t length;
    uint32_t min;
    uint32_t cp;
    if (lead < 0x80) return 1;
    // The lead byte gives the length, the smallest code point that length may carry, and its own
    // payload bits; a continuation byte (10xxxxxx) or a lead of 0xF8 and above falls to the last
    // branch and is invalid.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, cp = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so the caller replaces only its lead
    // byte and goes on.
    if (i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong example: C0 80 gives length 2 and cp 0, below the minimum of 0x80, so 0 is
    // returned.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

} // namespace

std::string FormatRowText(const TNewItem& item) {
    return item.Key + " | " + item.Entry + " | " + item.Problem;
}

std::string EscapeTsvField(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Runs of characters that need no escape are copied in one append when an escaped character or
    // the end is reached; for example a, tab, b becomes a\tb.
    size_t plain = 0; // start of the characters not written yet
    for (size_t i = 0; i < text.size(); ++i) {
        std::string_view escaped;
        switch (text[i]) {
        case '\\':
            escaped = "\\\\";
            break;
        case '\t':
            escaped = "\\t";
            break;
        case '\r':
            escaped = "\\r";
            break;
        case '\n':
            escaped = "\\n";
            break;
        default:
            continue;
        }
        out.append(text.substr(plain, i - plain)).append(escaped);
        plain = i + 1;
    }
    // Copies the tail after the last escaped character, or the whole text when nothing needed
    // escaping.
    out.append(text.substr(plain));
    return out;
}

std::string FormatRowTsv(const TNewItem& item) {
    std::string line = EscapeTsvField(item.Key);
    for (const std::string* field : {&item.Entry, &item.Problem, &item.Severity, &item.Data,
                                     &item.ExactKey, &item.ExactEntry}) {
        line += '\t';
        line += EscapeTsvField(*field);
    }
    line += '\t';
    line += item.WholeKey ? kTsvWholeKey : kTsvValue;
    line += '\t';
    line += EscapeTsvField(item.Evidence);
    return line;
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = Utf8SequenceLength(text, i);
            // Each invalid byte becomes one U+FFFD and the scan resumes at the next byte, so a bad
            // lead byte followed by ASCII keeps that ASCII.
            if (length == 0) {
                out += "\xEF\xBF\xBD"; // U+FFFD
                ++i;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string FormatRowJson(const TNewItem& item) {
    std::string line = "{";
    auto field = [&](std::string_view name, const std::string& value) {
        // A comma is needed once anything follows the opening brace; the Ignored and WholeKey
        // fields write their own leading comma.
        if (line.size() > 1) line += ',';
        line += JsonString(name);
        line += ':';
        line += JsonString(value);
    };
    field("DisplayKey", item.DisplayKey);
    field("Key", item.Key);
    field("Entry", item.Entry);
    field("Problem", item.Problem);
    field("Spare", item.Spare);
    field("SourceKey", item.SourceKey);
    field("DateText", item.DateText);
    field("Data", item.Data);
    line += ",\"Ignored\":";
    line += item.Ignored ? "true" : "false";
    field("Severity", item.Severity);
    field("ExactKey", item.ExactKey);
    field("ExactEntry", item.ExactEntry);
    line += ",\"WholeKey\":";
    line += item.WholeKey ? "true" : "false";
    field("Evidence", item.Evidence);
    line += '}';
    return line;
}

std::string FormatRow(const TNewItem& item, TRowFormat format) {
    switch (format) {
    case TRowFormat::Tsv:
        return FormatRowTsv(item);
    case TRowFormat::Json:
        return FormatRowJson(item);
    case TRowFormat::Text:
        break;
    }
    // Text, and any value outside the three cases, gives the text line.
    return FormatRowText(item);
}

} // namespace tq::cli
