#pragma once
// A listed row's texts in the language the user has just switched to. A row keeps the
// finding it shows (its problem code, whether it stands for a whole key); its texts were
// made from the previous language's templates, so each is matched against them and made
// anew from the new language's, keeping a template's filled part (the missing file).

#include <string>
#include <string_view>

#include "app/Language.h"
#include "app/ListItemEx.h"

namespace tq {

// The text as `to` writes what `from` wrote: a problem text or the whole-key entry; a text
// of neither kind (a value's name, a key) comes back unchanged.
std::string TranslateRowText(std::string_view text, const TLanguage& from, const TLanguage& to);

// A result list row of a finding: its entry (for a whole-key row) and its problem, in `to`.
// A row without a finding is left as it is.
void TranslateRow(TListItemEx& row, const TLanguage& from, const TLanguage& to);

} // namespace tq
