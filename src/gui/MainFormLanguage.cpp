// TMainForm: loading a language into both windows, and the Language menu.

#include "gui/MainForm.h"

#include "app/LanguageChoice.h"
#include "app/RowTranslation.h"
#include "files/FileExistence.h"
#include "gui/BackupForm.h"
#include "gui/wnd/Dialogs.h"
#include "platform/Utf.h"

namespace tq::gui {

namespace {

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

bool TMainForm::LoadLanguage(const std::string& path) {
    std::string file = path;
    if (!SafeFileExists(file)) {
        file = ctx_.Env.LanguagesDir + std::string(kEnglishLanguageFile);
        if (!SafeFileExists(file)) return false;
    }
    std::string error;
    if (!CheckLanguageFile(ctx_.Tools, file, error)) {
        ShowMessageBox(Handle(), error, kProductName, MB_OK | MB_ICONERROR);
        return false;
    }
    RememberLanguageFile(ctx_.Env, FileNameOf(file));
    const TLanguage before = ctx_.Language;
    ReadLanguageTexts(ctx_.Tools, file, ctx_.Language);
    // Rows already listed say their problems in the new language too.
    resultList_.Model().RewriteTexts(
        [&](TListItemEx& row) { TranslateRow(row, before, ctx_.Language); });
    ShowFocusedItem();
    const TWindowCaptions captions = ReadWindowCaptions(ctx_.Tools, file, kProductName);
    ApplyCaptions(captions);
    if (backup_) backup_->ApplyCaptions(captions);
    AlignLabels();
    // A label that grew keeps the bits of its old text where the move copied them: every
    // control is drawn anew, now.
    for (const TForm* form : {static_cast<const TForm*>(this), static_cast<const TForm*>(backup_)})
        if (form && form->Handle())
            ::RedrawWindow(form->Handle(), nullptr, nullptr,
                           RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    return true;
}

void TMainForm::OnInitMenuPopup(HMENU menu) {
    if (menu && menu == LanguageMenu()) Language1Click();
    if (menu && menu == menu_->SubmenuOf("Options1")) ShowRestorePointSetting();
}

// Rebuilds the Language menu from the files present now, checking the one in use.
void TMainForm::Language1Click() {
    HMENU menu = LanguageMenu();
    while (::GetMenuItemCount(menu) > 0)
        ::DeleteMenu(menu, 0, MF_BYPOSITION);
    languageItemFiles_.clear();
    for (const TLanguageMenuItem& item : LanguageMenuItems(ctx_.Tools, ctx_.Env)) {
        const UINT id = static_cast<UINT>(IdFirstLanguage + languageItemFiles_.size());
        std::wstring caption = platform::Widen(item.Caption);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
        info.fType = MFT_STRING | MFT_RADIOCHECK;
        info.fState = item.Checked ? MFS_CHECKED : MFS_UNCHECKED;
        info.wID = id;
        info.dwTypeData = caption.data();
        ::InsertMenuItemW(menu, static_cast<UINT>(languageItemFiles_.size()), TRUE, &info);
        languageItemFiles_.push_back(item.FileName);
    }
}

bool TMainForm::IsLanguageItem(int id) const {
    return id >= IdFirstLanguage &&
           id < IdFirstLanguage + static_cast<int>(languageItemFiles_.size());
}

// The item's own file, never a name rebuilt from its caption.
void TMainForm::LanguageItemClick(size_t index) {
    const std::string path = ctx_.Env.LanguagesDir + languageItemFiles_.at(index);
    if (SafeFileExists(path)) LoadLanguage(path);
}

} // namespace tq::gui
