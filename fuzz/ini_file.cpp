// INI text from outside (Settings.dat, language files, backup index files may be edited by
// hand): the text comes back byte for byte, and writing one key reads back as written while
// every other key reads as before, also after the written text is parsed again.
// Input: the INI text, then optionally NUL, section, NUL, key, NUL, value for the write.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "files/IniFile.h"
#include "files/TextFunctions.h"
#include "platform/CaseFold.h"

namespace {

using tq::fuzz::Require;

struct TProbes {
    std::vector<std::string> Sections;
    std::vector<std::string> Keys;
};

void AddProbe(std::vector<std::string>& list, std::string_view name) {
    if (list.size() < 8) list.emplace_back(name);
}

// Names to ask for, picked crudely out of the text: what follows a "[" up to a "]", what
// precedes a "=". The reader decides what they mean.
TProbes ProbesOf(std::string_view text) {
    TProbes probes;
    while (!text.empty()) {
        std::string_view line = tq::fuzz::TakeUntil(text, '\n');
        if (size_t open = line.find('['); open != std::string_view::npos) {
            const std::string_view rest = line.substr(open + 1);
            AddProbe(probes.Sections, rest.substr(0, rest.find(']')));
        }
        if (size_t eq = line.find('='); eq != std::string_view::npos)
            AddProbe(probes.Keys, line.substr(0, eq));
    }
    return probes;
}

// Every probed key's value, "\x01" for a missing one.
std::vector<std::string> ReadAll(const tq::TIniFile& ini, const TProbes& probes) {
    std::vector<std::string> values;
    for (const std::string& section : probes.Sections)
        for (const std::string& key : probes.Keys)
            values.push_back(ini.ReadString(section, key, "\x01"));
    return values;
}

void CheckCut(std::string_view text) {
    const std::string cut = tq::CutToCharacters(text, 5);
    Require(text.substr(0, cut.size()) == cut, "a cut text is a prefix");
    Require(cut.size() == text.size() ||
                (static_cast<unsigned char>(text[cut.size()]) & 0xC0) != 0x80,
            "a cut never splits a character");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view text = tq::fuzz::TakeUntil(input, '\0');
    const std::string_view section = tq::fuzz::TakeUntil(input, '\0');
    const std::string_view key = tq::fuzz::TakeUntil(input, '\0');
    const std::string_view value = input;

    tq::TIniFile ini(text);
    Require(ini.ToText() == text, "an unchanged file is written back byte for byte");
    CheckCut(text);

    TProbes probes = ProbesOf(text);
    const std::vector<std::string> before = ReadAll(ini, probes);
    if (!ini.WriteString(section, key, value)) {
        Require(ini.ToText() == text, "a refused write changes nothing");
        return 0;
    }
    Require(ini.ReadString(section, key, "\x01") == tq::Trim(value), "a written key reads back");
    Require(ini.SectionExists(section), "a written section exists");

    const tq::TIniFile reread(ini.ToText());
    Require(reread.ReadString(section, key, "\x01") == tq::Trim(value),
            "a written key reads back from the written text");
    const std::vector<std::string> after = ReadAll(ini, probes);
    Require(ReadAll(reread, probes) == after, "the written text reads as the file in memory");
    size_t i = 0;
    for (const std::string& s : probes.Sections) {
        for (const std::string& k : probes.Keys) {
            const bool written = tq::EqualsIgnoreAsciiCase(tq::Trim(s), tq::Trim(section)) &&
                                 tq::EqualsIgnoreAsciiCase(tq::Trim(k), tq::Trim(key));
            Require(written || before[i] == after[i], "writing one key leaves the others alone");
            ++i;
        }
    }
    return 0;
}
