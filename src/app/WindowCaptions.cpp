/*
 * Builds the map from "<form>.<control>" names to caption texts for the main and backup windows,
 * reading them from a language file. One table pairs each control with the section and key its
 * text comes from, an optional suffix, and a bit mask of the windows that get it. A second table
 * then makes captions from ones already read, so it must run after the first. Last, the backup
 * window's own caption is stored under the bare form name.
 */
#include "app/WindowCaptions.h"

#include "files/FileTools.h"

namespace tq {

namespace {

// Bit flags: Both has the Main and Backup bits set, so one entry fills the control in both
// windows.
enum Forms { Main = 1, Backup = 2, Both = 3 };

// Suffix is appended to the read text, as the ":" that turns a column name into a label's caption.
struct TCaptionSource {
    int Forms;
    std::string_view Control;
    std::string_view Section;
    std::string_view Key;
    std::string_view Suffix = {};
};

// One language entry may feed several controls: key "0" of "Columns" fills both Column0 and
// KeyLbl, the latter with ":". No form and control pair appears twice, so no entry overwrites
// another.
constexpr TCaptionSource kSources[] = {
    {Main, "Column0", "Columns", "0"},
    {Main, "Column1", "Columns", "1"},
    {Main, "Column2", "Columns", "2"},
    {Main, "KeyLbl", "Columns", "0", ":"},
    {Main, "EntryLbl", "Columns", "1", ":"},
    {Main, "ReasonLbl", "Columns", "2", ":"},
    {Main, "EvidenceLbl", "Columns", "5", ":"},
    {Backup, "Column0", "Columns", "3"},
    {Backup, "Column1", "Columns", "4"},
    {Main, "MarkedLbl", "InfoPanel", "1"},
    {Main, "TotalLbl", "InfoPanel", "2"},
    {Main, "FileCacheInfoLbl", "Info", "1"},
    {Main, "ScanOptLb", "Info", "2"},
    {Main, "AnalyzingLbl", "Info", "3"},
    {Main, "WorkingInfoLbl", "Info", "4"},
    {Main, "NewScanBtn", "Buttons", "1"},
    {Main, "BackupsBtn", "Buttons", "2"},
    {Main, "FixBtn", "Buttons", "3"},
    {Both, "CloseBtn", "Buttons", "4"},
    {Main, "OkBtn", "Buttons", "5"},
    {Main, "SkipBtn", "Buttons", "6"},
    {Main, "StartBtn", "Buttons", "7"},
    {Main, "CancelBtn", "Buttons", "8"},
    {Backup, "RemoveBtn", "Buttons", "9"},
    {Backup, "RestoreBtn", "Buttons", "10"},
    {Main, "RegModeBox", "Cleaner mode", "0"},
    {Main, "OptNormalMode", "Cleaner mode", "1"},
    {Main, "OptDeepMode", "Cleaner mode", "2"},
    {Main, "KeysLbl", "Cleaner status", "1"},
    {Main, "ValuesLbl", "Cleaner status", "2"},
    {Main, "InvalidLbl", "Cleaner status", "3"},
    {Main, "Language1", "Misc", "4"},
    {Main, "RegEdit1", "Misc", "6"},
    {Backup, "View1", "Misc", "7"},
    {Backup, "ViewBtn", "Misc", "7"},
    {Both, "Select1", "Select menu", "0"},
    {Both, "All1", "Select menu", "1"},
    {Both, "None1", "Select menu", "2"},
    {Both, "Inverse1", "Select menu", "3"},
    {Main, "SelectHighlighted1", "Select menu", "4"},
    {Both, "File1", "File menu", "0"},
    {Both, "Saveastxt1", "File menu", "1"},
    {Both, "Exit1", "File menu", "2"},
    {Main, "Options1", "Options menu", "0"},
    {Main, "RestorePoint1", "Options menu", "1"},
    {Both, "Help1", "Help menu", "0"},
    {Both, "Helponthissubject1", "Help menu", "1"},
    {Both, "FAQ1", "Help menu", "2"},
    {Both, "LicenseAgreement1", "Help menu", "3"},
    {Both, "About1", "Help menu", "4"},
};

// Captions made of others once the file has been read: {form, target, first, second}.
// With a second part the caption is "<first> <second>".
struct TDerivedCaption {
    std::string_view Form;
    std::string_view Control;
    std::string_view From;
    std::string_view AndFrom = {};
};

// Every From and AndFrom names a control that kSources fills for the same form, and no entry reads
// a derived one, so the order of entries does not matter.
constexpr TDerivedCaption kDerived[] = {
    {kMainFormName, "Select2", "Select1"},
    {kMainFormName, "Fix1", "FixBtn"},
    {kMainFormName, "Selectall1", "Select1", "All1"},
    {kMainFormName, "Selectnone1", "Select1", "None1"},
    {kMainFormName, "Selectinverse1", "Select1", "Inverse1"},
    {kMainFormName, "Newscan1", "NewScanBtn"},
    {kMainFormName, "Backups1", "BackupsBtn"},
    {kBackupFormName, "Restore1", "RestoreBtn"},
    {kBackupFormName, "Remove1", "RemoveBtn"},
};

} // namespace

// Used both to store and to look up captions, so the reading and deriving steps agree on names
// such as "MainForm.FixBtn".
std::string CaptionName(std::string_view form, std::string_view control) {
    std::string name(form);
    name += '.';
    name += control;
    return name;
}

TWindowCaptions ReadWindowCaptions(TFileTools& tools, std::string_view languageFile,
                                   std::string_view mainCaption) {
    TWindowCaptions captions;
    for (const TCaptionSource& source : kSources) {
        const std::string text =
            tools.ReadLanguageString(languageFile, source.Section, source.Key) +
            std::string(source.Suffix);
        // The mask test stores the text under each window whose bit is set.
        if (source.Forms & Main) captions[CaptionName(kMainFormName, source.Control)] = text;
        if (source.Forms & Backup) captions[CaptionName(kBackupFormName, source.Control)] = text;
    }
    // With "Select" under MainForm.Select1 and "All" under MainForm.All1, MainForm.Selectall1
    // becomes "Select All"; without AndFrom the text is copied, as Fix1 takes FixBtn's.
    for (const TDerivedCaption& derived : kDerived) {
        std::string text = captions[CaptionName(derived.Form, derived.From)];
        if (!derived.AndFrom.empty())
            text += " " + captions[CaptionName(derived.Form, derived.AndFrom)];
        captions[CaptionName(derived.Form, derived.Control)] = text;
    }
    // Keyed by the form name alone, this caption cannot clash with any "<form>.<control>" name; it
    // is the main caption, " - ", then the "Misc" key "5" text.
    captions[std::string(kBackupFormName)] =
        std::string(mainCaption) + " - " + tools.ReadLanguageString(languageFile, "Misc", "5");
    return captions;
}

} // namespace tq
