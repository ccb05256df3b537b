#pragma once
// The files of a list of folders, by name. Looking a name up in every folder of a long
// list with one file test each is what makes a Fix of many rows slow when the user's
// folders are large trees (a Wine prefix links Desktop and Documents to the whole home
// folder): the index reads each folder once, on the first look-up, and then answers from
// memory. A hit is confirmed with a file test, so the answers are those of the tests.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tq {

class TFolderFileIndex {
public:
    explicit TFolderFileIndex(std::vector<std::string> folders);

    // What FindFileInFolders(name, folders) gives: for each folder of the list, in its
    // order, folder + "\" + name when a file of that name (ignoring case) is there; each
    // path once (ignoring case).
    std::vector<std::string> Find(std::string_view name) const;
    // Reads the folders now (a background thread, before the index is handed to readers:
    // the first look-up then answers from memory at once).
    void Prepare() const {
        if (!built_) Build();
    }

    const std::vector<std::string>& Folders() const { return folders_; }

private:
    void Build() const;

    std::vector<std::string> folders_; // each with its trailing backslash
    mutable bool built_ = false;
    // ASCII-folded name -> the folders (indexes into folders_) holding it, in list order.
    mutable std::unordered_map<std::string, std::vector<size_t>> byName_;
};

} // namespace tq
