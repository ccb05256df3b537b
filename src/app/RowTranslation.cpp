#include "app/RowTranslation.h"

#include "files/TextFunctions.h"

namespace tq {

namespace {

constexpr std::string_view kPlaceholder = "{1}";

// The part of text that fills the template's "{1}"; false when text is not made of it.
bool FilledPart(std::string_view text, std::string_view templateText, std::string& part) {
    const size_t at = templateText.find(kPlaceholder);
    if (at == std::string_view::npos) return false;
    const std::string_view prefix = templateText.substr(0, at);
    const std::string_view suffix = templateText.substr(at + kPlaceholder.size());
    if (text.size() < prefix.size() + suffix.size() || !text.starts_with(prefix) ||
        !text.ends_with(suffix))
        return false;
    part = std::string(text.substr(prefix.size(), text.size() - prefix.size() - suffix.size()));
    return true;
}

} // namespace

std::string TranslateRowText(std::string_view text, const TLanguage& from, const TLanguage& to) {
    // The scanner's texts: the whole-key entry and the problems.
    for (const TLanguageField& field : LanguageFields()) {
        if (field.Section != "Cleaner") continue;
        const std::string& before = from.*field.Field;
        if (before.empty()) continue;
        if (before == text) return to.*field.Field;
        std::string part;
        if (FilledPart(text, before, part)) return FormatPlaceholders(to.*field.Field, part);
    }
    return std::string(text);
}

void TranslateRow(TListItemEx& row, const TLanguage& from, const TLanguage& to) {
    if (!row.Finding || row.SubItems.size() < 2) return;
    // A value may be named like the whole-key entry: only a whole-key row's entry is ours.
    if (row.Finding->WholeKey) row.SubItems[0] = TranslateRowText(row.SubItems[0], from, to);
    row.SubItems[1] = TranslateRowText(row.SubItems[1], from, to);
}

} // namespace tq
