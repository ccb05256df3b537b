#pragma once
// Entries.reg as blocks that prove themselves complete. Every item a backup saves (one
// value, or one key of a key tree) is one block: an empty line, the key's header line, the
// item's value lines, and a trailer, a comment line that the registry editor passes over:
//
//   ;@block <length> <SHA-1> <item>
//
// length is the byte count of the block's UTF-8 text from its header line to the end of its
// last value line; the SHA-1 (40 upper-case hex digits) covers the item, a line feed and
// that text; the item is the header line, followed for a value by a blank and its name as
// the value line writes it ("Name" or @). The block and its trailer go out in one write and
// are flushed to the disk before the item is deleted or changed. A process killed while it
// writes thus leaves a last block without a valid trailer, which a restore leaves out,
// instead of a cut hex list that imports as other bytes over a value that was never touched.
//
// Files written before there were trailers lack the head line kBlockTrailersLine; they are
// restored whole, as they always were.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tq {

// The head line that says every block of the file ends in a trailer.
inline constexpr std::string_view kBlockTrailersLine = "; Block trailers: 1";

// The block text as written: an empty line, header, lines, then the trailer (CR LF after
// every line). lines: the value lines, each ending in CR LF.
std::string MakeBlock(std::string_view header, std::string_view lines, std::string_view item);

enum class TBlockState {
    Complete, // its trailer proves it whole
    Torn,     // the last block, without a trailer: the writing broke off in it
    Damaged,  // its trailer does not match it, or a trailer is unreadable
};

struct TBackupBlock {
    TBlockState State = TBlockState::Complete;
    // The trailer's item; for a torn or damaged block the header line it begins with (if any).
    std::string Item;
    // The block text as MakeBlock writes it (complete blocks only).
    std::string Text;
};

struct TBlockCheck {
    // The head holds kBlockTrailersLine; when false nothing below is filled in.
    bool HasTrailers = false;
    // The head up to and with its kBlockTrailersLine line.
    std::string Head;
    std::vector<TBackupBlock> Blocks;

    size_t CompleteCount() const;
    size_t LeftOutCount() const { return Blocks.size() - CompleteCount(); }
    // Something besides a torn last block is left out.
    bool DamagedElsewhere() const;
    // The head and the complete blocks: what may be imported.
    std::string CompleteText() const;
    // "2 of 40 blocks are left out: ..." naming each (up to a few); empty when none is.
    std::string LeftOutText() const;
};

// Splits a backup's Entries.reg text (UTF-8, as DecodeRegFileText gives it) into its head
// and blocks and checks every block against its trailer.
TBlockCheck CheckBackupBlocks(std::string_view text);

} // namespace tq
