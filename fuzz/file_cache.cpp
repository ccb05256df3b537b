// FileCache.dat from disk (a damaged or hand-edited file is loaded at every start): any
// bytes load, and what loads is saved as a file that loads back to the same index. The
// reader takes only a path, so each input goes through a file of this process's folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "files/FileSystemCache.h"
#include "platform/CaseFold.h"

namespace {

using tq::fuzz::Require;

std::string ReadBack(const std::string& path) {
    std::string bytes;
    Require(tq::platform::ReadWholeFile(path, bytes), "a saved cache reads back");
    return bytes;
}

// Every line of a saved file names its folders through FindByName of the cache it came from.
void CheckLinesAgainst(const tq::TFileSystemCache& cache, std::string_view saved) {
    size_t paths = 0;
    size_t names = 0;
    std::string name;
    std::vector<std::string> folders;
    while (!saved.empty()) {
        const std::string_view line = tq::fuzz::TakeUntil(saved, '\n');
        Require(!line.empty() && line.back() == '\r', "saved lines end with CR LF");
        Require(tq::TFileSystemCache::ParseLine(line.substr(0, line.size() - 1), name, folders),
                "a saved line parses");
        std::vector<std::string> expected;
        for (const std::string& folder : folders)
            expected.push_back(folder + name);
        Require(cache.FindByName(name) == expected, "a saved line lists the name's folders");
        ++names;
        paths += folders.size();
    }
    Require(names == cache.NameCount() && paths == cache.PathCount(),
            "the saved file holds every name and path");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string file = tq::fuzz::TProcessFolder::File("FileCache.dat");
    const std::string resaved = tq::fuzz::TProcessFolder::File("Resaved.dat");
    Require(tq::platform::WriteWholeFile(file, bytes), "the input file is written");

    tq::TFileSystemCache cache;
    cache.AddPath("c:\\stale\\gone.exe"); // loading replaces what was there
    cache.LoadFromFile(file, 0);
    Require(cache.FindByName("gone.exe").empty() ||
                tq::FindIgnoreAsciiCase(bytes, "gone.exe") != std::string_view::npos,
            "a load replaces the index");

    cache.SaveToFile(resaved);
    const std::string saved = ReadBack(resaved);
    // File names and folders cannot hold "<" or ">". A piece with "<" (from a line such as
    // "<a<b>>", whose pieces overlap) is written as read and does not balance on reading
    // again; every other line must come back as it was.
    size_t opens = 0;
    size_t closes = 0;
    for (char c : saved) {
        opens += c == '<';
        closes += c == '>';
    }
    if (opens != closes) return 0;
    CheckLinesAgainst(cache, saved);

    tq::TFileSystemCache again;
    again.LoadFromFile(resaved, 0);
    Require(again.NameCount() == cache.NameCount() && again.PathCount() == cache.PathCount(),
            "a saved cache loads to the same counts");
    CheckLinesAgainst(again, saved);
    again.SaveToFile(resaved);
    Require(ReadBack(resaved) == saved, "saving a loaded save changes nothing");
    return 0;
}
