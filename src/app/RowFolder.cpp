#include "app/RowFolder.h"

#include <algorithm>

#include "platform/CaseFold.h"

namespace tq {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// How much a problem says about the item: a section that knows what the item is (an
// uninstall entry, a file type, a font ...) says more than "names a missing file" or "is
// empty".
int Specificity(std::int32_t code) {
    switch (code) {
    case pcMissingFile:
        return 1;
    case pcSoftwareKey:
    case pcStartMenuOrder:
        return 2;
    default:
        return 3;
    }
}

// Does the second finding say more than the first? Ties go to the lower section, so the
// row does not depend on which scanner came first.
bool SaysMore(const TNewItem& candidate, const TNewItem& current) {
    const int a = Specificity(candidate.ProblemCode);
    const int b = Specificity(current.ProblemCode);
    if (a != b) return a > b;
    return candidate.Section < current.Section;
}

} // namespace

std::size_t TRowFolder::OwnerOf(std::size_t index) {
    while (rows_[index].Owner != index)
        index = rows_[index].Owner;
    return index;
}

std::size_t TRowFolder::FindWholeKeyAbove(const std::string& foldedKey, bool includeSelf) const {
    std::string key = foldedKey;
    if (!includeSelf) {
        const size_t slash = key.rfind('\\');
        if (slash == std::string::npos) return kNone;
        key.resize(slash);
    }
    while (true) {
        if (auto at = wholeKeys_.find(key); at != wholeKeys_.end()) return at->second;
        const size_t slash = key.rfind('\\');
        if (slash == std::string::npos) return kNone;
        key.resize(slash);
    }
}

bool TRowFolder::Merge(TFolded& row, const TNewItem& finding, bool below) {
    TLine line{finding.Section, finding.Evidence, finding.Evidence};
    if (below) {
        // A value or key taken in by a whole-key row: its line says which and why.
        const std::string& entry = finding.WholeKey ? finding.Key : finding.Entry;
        line.Text = (finding.WholeKey ? "key " : "value ") + entry + ": " + finding.Problem;
        if (!finding.Evidence.empty()) line.Text += " (" + finding.Evidence + ")";
    } else if (finding.Problem != row.Row.Problem) {
        line.Text = finding.Problem;
        if (!finding.Evidence.empty()) line.Text += ": " + finding.Evidence;
    }
    bool changed = false;
    if (!below && SaysMore(finding, row.Row)) {
        // The row takes the more specific problem; its names stay.
        row.Row.Problem = finding.Problem;
        row.Row.Severity = finding.Severity;
        row.Row.ProblemCode = finding.ProblemCode;
        row.Row.Section = finding.Section;
        changed = true;
    }
    // The same words from another section (two walks of one hive) say nothing new.
    if (line.Text.empty() ||
        std::any_of(row.Lines.begin(), row.Lines.end(), [&](const TLine& known) {
            return known.Text == line.Text ||
                   (!line.Finding.empty() && known.Finding == line.Finding);
        }))
        return changed;
    if (row.Lines.size() >= kEvidenceLines) {
        ++row.MoreFindings;
    } else {
        auto at = std::upper_bound(row.Lines.begin() + (row.Lines.empty() ? 0 : 1), row.Lines.end(),
                                   line);
        row.Lines.insert(at, std::move(line));
    }
    row.Row.Evidence = ComposeEvidence(row);
    return true;
}

std::string TRowFolder::ComposeEvidence(const TFolded& row) {
    std::string text;
    for (const TLine& line : row.Lines) {
        if (!text.empty()) text.push_back('\n');
        text += line.Text;
    }
    if (row.MoreFindings > 0)
        text += "\nand " + std::to_string(row.MoreFindings) + " more findings";
    return text;
}

TFoldStep TRowFolder::Add(const TNewItem& finding) {
    TFoldStep step;
    const std::string identity = ItemIdentity(finding);
    if (auto known = byItem_.find(identity); known != byItem_.end()) {
        const std::size_t owner = OwnerOf(known->second);
        TFolded& row = rows_[owner];
        const bool below = owner != known->second;
        if (Merge(row, finding, below)) {
            step.Kind = TFoldStep::TKind::Merged;
            step.Row = &row.Row;
        }
        return step;
    }

    const std::string foldedKey = FoldCase(finding.ExactKey);
    const std::size_t index = rows_.size();
    if (const std::size_t above = FindWholeKeyAbove(foldedKey, !finding.WholeKey); above != kNone) {
        // Part of a whole-key row listed before.
        TFolded part;
        part.Row = finding;
        part.Owner = above;
        rows_.push_back(std::move(part));
        byItem_.emplace(identity, index);
        TFolded& row = rows_[above];
        if (Merge(row, finding, true)) {
            step.Kind = TFoldStep::TKind::Merged;
            step.Row = &row.Row;
        }
        return step;
    }

    TFolded fresh;
    fresh.Row = finding;
    fresh.Row.RowId = index + 1;
    fresh.Owner = index;
    fresh.WholeKey = finding.WholeKey;
    if (!finding.Evidence.empty())
        fresh.Lines.push_back({finding.Section, finding.Evidence, finding.Evidence});
    rows_.push_back(std::move(fresh));
    byItem_.emplace(identity, index);
    ++liveRows_;

    if (finding.WholeKey) {
        // Rows listed before that lie in this key or below it are now part of it.
        std::vector<std::size_t> taken;
        auto same = byKey_.equal_range(foldedKey);
        for (auto at = same.first; at != same.second; ++at)
            taken.push_back(at->second);
        byKey_.erase(same.first, same.second);
        // Keys below sort together right after "key\" (other names may lie between "key"
        // and "key\": "keyA" sorts before it when folded to upper case).
        const std::string below = foldedKey + "\\";
        for (auto at = byKey_.lower_bound(below);
             at != byKey_.end() && at->first.starts_with(below);) {
            taken.push_back(at->second);
            at = byKey_.erase(at);
        }
        std::sort(taken.begin(), taken.end());
        for (std::size_t part : taken) {
            rows_[part].Owner = index;
            if (rows_[part].WholeKey) wholeKeys_.erase(FoldCase(rows_[part].Row.ExactKey));
            Merge(rows_[index], rows_[part].Row, true);
            step.Absorbed.push_back(rows_[part].Row.RowId);
            --liveRows_;
        }
        wholeKeys_[foldedKey] = index;
    }
    byKey_.emplace(foldedKey, index);
    step.Kind = TFoldStep::TKind::Added;
    step.Row = &rows_[index].Row;
    return step;
}

const TNewItem* TRowFolder::Row(std::uint64_t rowId) const {
    if (rowId == 0 || rowId > rows_.size()) return nullptr;
    const TFolded& row = rows_[rowId - 1];
    return row.Owner == rowId - 1 ? &row.Row : nullptr;
}

std::vector<const TNewItem*> TRowFolder::Rows() const {
    std::vector<const TNewItem*> rows;
    rows.reserve(liveRows_);
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].Owner == i) rows.push_back(&rows_[i].Row);
    return rows;
}

} // namespace tq
