#pragma once
// The rows of the backup manager's list: one per backup folder that holds an Index.dat,
// its description (or the not-available text) as the caption, then its date and its
// folder. The folder has no column of its own; it stays with the row so that every action
// names the backup by it. The column sorter puts the rows in order (TSortableList).

#include <string>
#include <string_view>
#include <vector>

#include "app/ListItemEx.h"
#include "app/SortableList.h"
#include "backup/BackupCatalog.h"

namespace tq {

class TBackupListModel : public TSortableList {
public:
    // The two columns the user sees: Description and Date.
    static constexpr int kColumnCount = 2;

    // Replaces the rows by the backups, in their order.
    void Fill(const std::vector<TBackupInfo>& backups, std::string_view notAvailableText);

    int ColumnCount() const override { return kColumnCount; }
    size_t ItemCount() const override { return rows_.size(); }
    const TListItemEx& Item(size_t index) const override { return rows_[index].Item; }
    void Reorder(const std::vector<size_t>& order) override;

    const TBackupInfo& Backup(size_t index) const { return rows_[index].Backup; }
    // The row of the backup in that folder, or -1.
    int RowOfFolder(std::string_view folder) const;

    // What "Save list as..." writes: per row, in list order, description, date and folder
    // separated by " | ".
    std::vector<std::string> Lines() const;

private:
    struct TRow {
        TListItemEx Item;
        TBackupInfo Backup;
    };
    std::vector<TRow> rows_;
};

} // namespace tq
