#include "backup/BackupBlocks.h"

#include <charconv>

#include "files/TextFunctions.h"

namespace tq {

namespace {

constexpr std::string_view kTrailerStart = ";@block ";
constexpr size_t kSha1Digits = 40;
// How many left-out blocks a report names one by one.
constexpr size_t kNamedLeftOut = 3;

std::string Checksum(std::string_view item, std::string_view body) {
    std::string text(item);
    text += '\n';
    text.append(body);
    return Sha1OfText(text);
}

// One line of the text: [start, end) without its line end; next = where the next begins.
struct TLine {
    size_t Start = 0;
    size_t End = 0;
    size_t Next = 0;
    bool Ended = false; // a line end follows (the file goes on after it)
};

TLine LineAt(std::string_view text, size_t start) {
    TLine line;
    line.Start = start;
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
        line.End = line.Next = text.size();
        return line;
    }
    line.Next = end + 1;
    line.Ended = true;
    line.End = end > start && text[end - 1] == '\r' ? end - 1 : end;
    return line;
}

// The body of a block: its text without the empty lines in front.
std::string_view BodyOf(std::string_view part) {
    while (!part.empty() && (part.front() == '\r' || part.front() == '\n'))
        part.remove_prefix(1);
    return part;
}

// The header line a block's body begins with, for naming a block without a usable trailer;
// empty when the body does not begin with a whole one.
std::string HeaderOf(std::string_view body) {
    const size_t end = body.find_first_of("\r\n");
    if (body.empty() || body.front() != '[' || end == std::string_view::npos ||
        body[end - 1] != ']')
        return {};
    return std::string(body.substr(0, end));
}

bool IsBlank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Reads "<length> <SHA-1> <item>"; false when the trailer is not in that form.
bool ParseTrailer(std::string_view rest, size_t& length, std::string& sha1, std::string& item) {
    const size_t space = rest.find(' ');
    if (space == std::string_view::npos) return false;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + space, length);
    if (error != std::errc() || end != rest.data() + space) return false;
    rest.remove_prefix(space + 1);
    if (rest.size() < kSha1Digits + 1 || rest[kSha1Digits] != ' ') return false;
    sha1 = std::string(rest.substr(0, kSha1Digits));
    item = std::string(rest.substr(kSha1Digits + 1));
    return !item.empty();
}

TBackupBlock CheckPart(std::string_view part, std::string_view trailerRest,
                       std::string_view trailerLine) {
    TBackupBlock block;
    const std::string_view body = BodyOf(part);
    size_t length = 0;
    std::string sha1;
    std::string item;
    if (!body.empty() && ParseTrailer(trailerRest, length, sha1, item) && length == body.size() &&
        sha1 == Checksum(item, body)) {
        block.Item = std::move(item);
        block.Text = "\r\n" + std::string(body) + std::string(trailerLine) + "\r\n";
        return block;
    }
    block.State = TBlockState::Damaged;
    block.Item = HeaderOf(body);
    return block;
}

std::string Describe(const TBackupBlock& block) {
    const std::string of = block.Item.empty() ? std::string() : " of " + block.Item;
    if (block.State == TBlockState::Torn) return "the last block" + of + " is cut off";
    return "a block" + of + " does not match its trailer (damaged)";
}

} // namespace

std::string MakeBlock(std::string_view header, std::string_view lines, std::string_view item) {
    std::string body(header);
    body += "\r\n";
    body.append(lines);
    std::string block = "\r\n" + body;
    block += std::string(kTrailerStart) + std::to_string(body.size()) + " " + Checksum(item, body) +
             " " + std::string(item) + "\r\n";
    return block;
}

size_t TBlockCheck::CompleteCount() const {
    size_t count = 0;
    for (const TBackupBlock& block : Blocks)
        if (block.State == TBlockState::Complete) ++count;
    return count;
}

bool TBlockCheck::DamagedElsewhere() const {
    for (const TBackupBlock& block : Blocks)
        if (block.State == TBlockState::Damaged) return true;
    return false;
}

std::string TBlockCheck::CompleteText() const {
    std::string text = Head;
    for (const TBackupBlock& block : Blocks)
        if (block.State == TBlockState::Complete) text += block.Text;
    return text;
}

std::string TBlockCheck::LeftOutText() const {
    const size_t leftOut = LeftOutCount();
    if (leftOut == 0) return {};
    std::string text = std::to_string(leftOut) + " of " + std::to_string(Blocks.size()) +
                       (Blocks.size() == 1 ? " block" : " blocks") +
                       (leftOut == 1 ? " is" : " are") + " left out: ";
    size_t named = 0;
    for (const TBackupBlock& block : Blocks) {
        if (block.State == TBlockState::Complete) continue;
        if (named == kNamedLeftOut) {
            text += "; and " + std::to_string(leftOut - named) + " more";
            break;
        }
        text += (named++ == 0 ? "" : "; ") + Describe(block);
    }
    return text;
}

TBlockCheck CheckBackupBlocks(std::string_view text) {
    TBlockCheck check;
    // The head: the lines up to the marker, which comes before any key or trailer.
    size_t position = 0;
    for (;;) {
        const TLine line = LineAt(text, position);
        const std::string_view content = text.substr(line.Start, line.End - line.Start);
        if (content == kBlockTrailersLine && line.Ended) {
            check.HasTrailers = true;
            check.Head = std::string(text.substr(0, line.Next));
            position = line.Next;
            break;
        }
        if (!line.Ended || content.starts_with("[") || content.starts_with(kTrailerStart))
            return check;
        position = line.Next;
    }
    size_t partStart = position;
    while (position < text.size()) {
        const TLine line = LineAt(text, position);
        const std::string_view content = text.substr(line.Start, line.End - line.Start);
        position = line.Next;
        // A trailer without its line end was cut off itself: its block counts as torn.
        if (!content.starts_with(kTrailerStart) || !line.Ended) continue;
        check.Blocks.push_back(CheckPart(text.substr(partStart, line.Start - partStart),
                                         content.substr(kTrailerStart.size()), content));
        partStart = position;
    }
    const std::string_view rest = text.substr(partStart);
    if (!IsBlank(rest)) {
        TBackupBlock torn;
        torn.State = TBlockState::Torn;
        torn.Item = HeaderOf(BodyOf(rest));
        check.Blocks.push_back(std::move(torn));
    }
    return check;
}

} // namespace tq
