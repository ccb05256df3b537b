#pragma once
// TWineInfEntries: the registry entries a setup information file (.inf) writes through its
// AddReg sections, read from the file's text. Wine writes its prefix's base registry from
// its own wine.inf at every prefix update (wineboot); what that file writes is Wine's, comes
// back after any removal, and is never offered for removal (see WineOwnEntries.h).
//
// The text is read as Wine's setup library reads it: "[section]" heads, ';' comments
// outside quotes, a '\' ending a line (outside quotes) joining the next one, fields split
// at commas outside quotes, "" inside quotes for one quote, %name% replaced from the
// [Strings] section (%% is one %). Registry lines are "ROOT,subkey,value,flags,data" in the
// sections some AddReg= directive names; flags 0x10 (0x2000 too) writes the key only, 0x4
// deletes the value (not written). Roots HKLM, HKCU, HKCR (the machine's classes) and HKU;
// HKR lines (relative to a service's key) are left out. Lines that fit none of this are
// skipped: a damaged file gives fewer entries, never an error.

#include <set>
#include <string>
#include <string_view>

namespace tq {

class TWineInfEntries {
public:
    static TWineInfEntries Parse(std::string_view text);

    // Item key as a scan reports it: a full path from the root's long name
    // ("HKEY_LOCAL_MACHINE\Software\..."), names compared ignoring case. The key counts as
    // written when a line writes it, a value in it or a key below it. HKEY_CLASSES_ROOT
    // names the machine's classes, HKEY_USERS\<user> the current user's hive, and a key in
    // the 32-bit view (Software\Wow6432Node, Software\Classes\Wow6432Node) its 64-bit
    // counterpart, which Wine's 32-bit setup writes from the same sections.
    bool WritesKey(std::string_view key) const;
    // A value of that key by its exact name ("" is the default value).
    bool WritesValue(std::string_view key, std::string_view value) const;
    bool Empty() const { return keys_.empty(); }

private:
    void Add(std::string_view root, std::string_view subkey, const std::string* value);

    std::set<std::string> keys_;   // folded canonical key paths, ancestors included
    std::set<std::string> values_; // folded canonical key path, '\n', folded value name
};

} // namespace tq
