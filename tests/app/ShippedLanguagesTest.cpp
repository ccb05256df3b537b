/*
 * Checks every language file shipped in the Languages folder beside the executable against the
 * English file. Each file must give non-empty text for every [section] key pair that English
 * lists, and must keep any {1} or {2} placeholder the English text holds. Its file name must also
 * match LanguageFileStem of its own Header Language string plus ".lng", compared with TextEquals.
 * KeysOf finds the English pairs with a plain line scan, and TFileTools reads each value back from
 * the file under test.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Language.h"
#include "app/LanguageChoice.h"
#include "files/FileFunctions.h"
#include "files/FileTools.h"
#include "files/TextFunctions.h"
#include "platform/System.h"

namespace tq {
namespace {

std::string LanguagesFolder() {
    return platform::ExecutableFolder() + "Languages\\";
}

// Every [section] key= pair of a file, as the file lists them.
std::vector<std::pair<std::string, std::string>> KeysOf(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> keys;
    std::string section;
    const std::string text = ReadFileText(path);
    size_t start = 0;
    while (start < text.size()) {
        // A last line with no newline runs to the end of the text, so its key is still counted.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(std::string_view(text).substr(start, end - start));
        start = end + 1;
        // Lines are trimmed first, so indented comments and blank lines with spaces are skipped
        // too.
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            // The bracketed name applies to every key until the next header; keys before any
            // header get an empty section.
            section = line.substr(1, line.size() - 2);
        } else if (const size_t eq = line.find('='); eq != std::string::npos) {
            // Only the trimmed name left of the first '=' is kept; the value is read later through
            // TFileTools, and a key listed twice appears twice.
            keys.emplace_back(section, Trim(line.substr(0, eq)));
        }
    }
    return keys;
}

TEST(ShippedLanguageFiles, GiveEveryKeyOfEnglishAndAreNamedAfterTheirLanguage) {
    const std::string english = LanguagesFolder() + std::string(kEnglishLanguageFile);
    const auto englishKeys = KeysOf(english);
    // Passes only when English gives at least as many pairs as LanguageFileKeys returns.
    ASSERT_GT(englishKeys.size(), LanguageFileKeys().size() - 1);
    const std::vector<std::string> files = FindFiles(LanguagesFolder(), false, false);
    // English and at least two translations must be present.
    ASSERT_GE(files.size(), 3u);
    TFileTools tools;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const std::string path = LanguagesFolder() + file;
        const std::string language = tools.ReadLanguageString(path, "Header", "Language");
        // Picking a language finds its file by the first word of this name.
        EXPECT_TRUE(TextEquals(LanguageFileStem(language) + ".lng", file)) << language;
        for (const auto& [section, key] : englishKeys) {
            const std::string text = tools.ReadLanguageString(path, section, key);
            EXPECT_FALSE(text.empty()) << "[" << section << "] " << key;
            // Placeholders filled in by the program must survive translation.
            const std::string original = tools.ReadLanguageString(english, section, key);
            for (const char* placeholder : {"{1}", "{2}"}) {
                if (original.find(placeholder) != std::string::npos) {
                    EXPECT_NE(text.find(placeholder), std::string::npos)
                        << "[" << section << "] " << key << " lacks " << placeholder;
                }
            }
        }
    }
}

} // namespace
} // namespace tq
