// Language files (.lng) from outside: a user may pick any file from the Language menu or
// pass it to the console with --lang. Any bytes load; a file without a Header/Language
// value is refused with a message that names it; every text comes out trimmed, without
// the translator's "//" note and with "<br>" as a line break, equal to what the INI text
// in memory gives for the same key; the scanner's problem templates fill their slot.
// The reader takes only a path, so each input goes through a file of this process's folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/CleanerLanguage.h"
#include "app/Language.h"
#include "app/LanguageChoice.h"
#include "files/FileTools.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "platform/CaseFold.h"

namespace {

using tq::fuzz::Require;

// The text as the file holds it: the line breaks that "<br>" became turned back.
std::string Unbroken(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == "\r\n") {
            out += "<br>";
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void CheckText(const tq::TIniFile& ini, std::string_view section, std::string_view key,
               std::string_view text) {
    const std::string raw = Unbroken(text);
    Require(raw == tq::Trim(raw), "a language text is trimmed");
    Require(raw.find("//") == std::string::npos, "a language text ends before \"//\"");
    std::string expected = ini.ReadString(section, key);
    if (size_t note = expected.find("//"); note != std::string::npos) expected.resize(note);
    Require(tq::EqualsIgnoreAsciiCase(raw, tq::Trim(expected)),
            "the file's reader gives what the INI text gives");
}

void CheckTemplate(std::string_view problem, std::string_view file) {
    const std::string filled = tq::FormatPlaceholders(problem, file);
    Require(filled.empty() || filled.find(file) != std::string::npos,
            "a filled problem names its file or is empty");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = tq::fuzz::TProcessFolder::File("Fuzz.lng");
    Require(tq::platform::WriteWholeFile(file, bytes), "the input file is written");

    // A fresh reader each time: its copy is keyed by the file's time, which a run within
    // the same tick would not change.
    tq::TFileTools tools;
    const tq::TIniFile ini(bytes);
    std::string error;
    const bool accepted = tq::CheckLanguageFile(tools, file, error);
    const std::string name = ini.ReadString("Header", "Language");
    Require(accepted == !tq::Trim(std::string_view(name).substr(0, name.find("//"))).empty(),
            "a language file is one with a Header/Language value");
    Require(accepted ? error.empty()
                     : error == "\"" + file +
                                    "\" is not a language file: it has no Language= line in "
                                    "its [Header] section. The current language stays.",
            "a refused language file is named in the message");

    tq::TLanguage language;
    tq::ReadLanguageTexts(tools, file, language);
    for (const tq::TLanguageField& field : tq::LanguageFields())
        CheckText(ini, field.Section, field.Key, language.*field.Field);

    const tq::TCleanerLanguage cleaner = tq::MakeCleanerLanguage(language);
    CheckTemplate(cleaner.MissingFileProblem, "C:\\Program Files\\Gone\\gone.exe");
    CheckTemplate(cleaner.HelpFileProblem, "C:\\Windows\\Help\\gone.hlp");
    return 0;
}
