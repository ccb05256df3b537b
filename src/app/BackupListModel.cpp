/*
 * Holds the backup list's rows. Fill turns each backup into a row captioned by its description,
 * with its date and folder as sub-items. The column sorter permutes the rows through Reorder, and
 * RowOfFolder and Lines read them in their current order.
 */
#include "app/BackupListModel.h"

namespace tq {

void TBackupListModel::Fill(const std::vector<TBackupInfo>& backups,
                            std::string_view notAvailableText) {
    rows_.clear();
    rows_.reserve(backups.size());
    for (const TBackupInfo& backup : backups) {
        TRow row;
        row.Item.Caption =
            backup.Description.empty() ? std::string(notAvailableText) : backup.Description;
        // Every row gets exactly two sub-items, date then folder, and Lines indexes them without a
        // check.
        row.Item.SubItems = {backup.DateText, backup.Folder};
        row.Backup = backup;
        rows_.push_back(std::move(row));
    }
}

// Row i of the result becomes the old row order[i]; rows are moved out, so order lists each
// current index once.
void TBackupListModel::Reorder(const std::vector<size_t>& order) {
    std::vector<TRow> sorted;
    sorted.reserve(rows_.size());
    for (size_t index : order)
        sorted.push_back(std::move(rows_[index]));
    rows_ = std::move(sorted);
}

int TBackupListModel::RowOfFolder(std::string_view folder) const {
    for (size_t row = 0; row < rows_.size(); ++row)
        if (rows_[row].Backup.Folder == folder) return static_cast<int>(row);
    return -1;
}

std::vector<std::string> TBackupListModel::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(rows_.size());
    for (const TRow& row : rows_)
        lines.push_back(row.Item.Caption + " | " + row.Item.SubItems[0] + " | " +
                        row.Item.SubItems[1]);
    return lines;
}

} // namespace tq
