/*
 * Tests a cache that indexes full paths by file name, ignoring case: adding, lookup, clearing, and
 * the text file it saves and loads. Each saved line holds one name in angle brackets, then "@",
 * then each of its folders in angle brackets, and ParseLine reads one such line on its own. The
 * tests fix the exact saved bytes and check how broken or repeated lines are treated on load. They
 * also check that random bytes never cost the well-formed lines around them, and that the saved
 * order of a large index rebuilds a shallow tree.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/FileSystemCache.h"
#include "support/TempFolder.h"
#include "platform/System.h"

namespace tq {
namespace {

using Paths = std::vector<std::string>;

// Uses EXPECT rather than ASSERT, so a failed read is reported with its path and the empty string
// returned makes the caller's comparison fail too.
std::string ReadBack(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

TEST(FileSystemCacheTest, AddPathKeysByNameIgnoringCase) {
    TFileSystemCache cache;
    cache.AddPath("c:\\a\\x.dll");
    cache.AddPath("C:\\A\\X.DLL"); // same folder in other case: not added again
    cache.AddPath("d:\\b\\X.Dll"); // same name, new folder
    cache.AddPath("plain.exe");    // no folder at all
    cache.AddPath("c:\\a\\y.dll");

    // There are three names (x.dll, plain.exe, y.dll) and four paths, because the second spelling
    // of c:\a\x.dll was rejected.
    EXPECT_EQ(cache.NameCount(), 3u);
    EXPECT_EQ(cache.PathCount(), 4u);
    // The name keeps its first spelling; every folder comes back in the order added.
    EXPECT_EQ(cache.FindByName("X.DLL"), (Paths{"c:\\a\\x.dll", "d:\\b\\x.dll"}));
    EXPECT_EQ(cache.FindByName("x.dll"), cache.FindByName("X.DLL"));
    EXPECT_EQ(cache.FindByName("PLAIN.EXE"), (Paths{"plain.exe"}));
    EXPECT_TRUE(cache.FindByName("unknown.dll").empty());
    // Lookup needs the whole name; a prefix matches nothing.
    EXPECT_TRUE(cache.FindByName("x.dl").empty());

    cache.Clear();
    EXPECT_EQ(cache.NameCount(), 0u);
    EXPECT_EQ(cache.PathCount(), 0u);
    EXPECT_TRUE(cache.FindByName("x.dll").empty());
}

TEST(FileSystemCacheTest, ManyFoldersOfOneNameStayUnique) {
    // Past a handful of folders the duplicate test switches to hashes; it must still catch
    // every case variant and keep the order.
    TFileSystemCache cache;
    // The first batch of 50 is added in lower case and the second batch in upper case; every entry
    // of the second batch must be rejected as a case variant.
    for (int i = 0; i < 50; ++i)
        cache.AddPath("c:\\d" + std::to_string(i) + "\\desktop.ini");
    for (int i = 0; i < 50; ++i)
        cache.AddPath("C:\\D" + std::to_string(i) + "\\DESKTOP.INI");
    EXPECT_EQ(cache.PathCount(), 50u);
    Paths paths = cache.FindByName("desktop.ini");
    ASSERT_EQ(paths.size(), 50u);
    // The first spelling of both folder and name is kept, and the adding order holds at both ends.
    EXPECT_EQ(paths.front(), "c:\\d0\\desktop.ini");
    EXPECT_EQ(paths.back(), "c:\\d49\\desktop.ini");
}

TEST(FileSystemCacheTest, SaveWritesOneLinePerNameAndLoadsBack) {
    test::TempFolder dir;
    TFileSystemCache cache;
    cache.AddPath("c:\\windows\\b.exe");
    cache.AddPath("c:\\windows\\a.exe");
    cache.AddPath("c:\\windows\\system32\\a.exe");
    cache.AddPath("c:\\tools\\c.exe");
    std::string file = dir / "FileCache.dat";
    cache.SaveToFile(file);

    // b.exe comes first, then a.exe and c.exe; this matches both the adding order and a
    // middle-first order, which is what the large test below relies on. Folders end in a backslash
    // and lines end in CRLF.
    EXPECT_EQ(ReadBack(file), "<b.exe>@<c:\\windows\\>\r\n"
                              "<a.exe>@<c:\\windows\\><c:\\windows\\system32\\>\r\n"
                              "<c.exe>@<c:\\tools\\>\r\n");

    TFileSystemCache loaded;
    // This entry must be gone after the load.
    loaded.AddPath("c:\\stale\\gone.exe"); // loading replaces what was there
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.NameCount(), 3u);
    EXPECT_EQ(loaded.PathCount(), 4u);
    EXPECT_EQ(loaded.FindByName("a.exe"),
              (Paths{"c:\\windows\\a.exe", "c:\\windows\\system32\\a.exe"}));
    EXPECT_TRUE(loaded.FindByName("gone.exe").empty());

    // Saved again, the file is the same byte for byte.
    std::string again = dir / "Again.dat";
    loaded.SaveToFile(again);
    // A load followed by a save reproduces the file exactly.
    EXPECT_EQ(ReadBack(again), ReadBack(file));

    TFileSystemCache empty;
    // An empty cache writes zero bytes, with no header.
    empty.SaveToFile(again);
    EXPECT_EQ(ReadBack(again), "");
}

TEST(FileSystemCacheTest, NonAsciiNamesRoundTrip) {
    test::TempFolder dir;
    TFileSystemCache cache;
    cache.AddPath("c:\\programme\\\xC3\xBC"
                  "ber.exe"); // "über.exe" in UTF-8
    std::string file = dir / "FileCache.dat";
    cache.SaveToFile(file);
    TFileSystemCache loaded;
    loaded.LoadFromFile(file);
    // Upper-casing the ASCII letters still matches, while the non-ASCII bytes must match exactly.
    EXPECT_EQ(loaded.FindByName("\xC3\xBC"
                                "BER.EXE"),
              (Paths{"c:\\programme\\\xC3\xBC"
                     "ber.exe"}));
    // A different character never matches, whatever its case relation outside ASCII.
    EXPECT_TRUE(loaded
                    .FindByName("\xC3\x9C"
                                "ber.exe")
                    .empty());
}

TEST(FileSystemCacheTest, LineRules) {
    struct Case {
        const char* line;
        bool taken;
        const char* name;
        Paths folders;
    };
    // Text between the bracket groups other than "@" is ignored and a name without folders is
    // accepted; unbalanced brackets, an empty line, or a line that does not start with "<" is
    // rejected.
    const Case cases[] = {
        {"<x.exe>@<c:\\a\\><c:\\b\\>", true, "x.exe", {"c:\\a\\", "c:\\b\\"}},
        {"<x.exe>@", true, "x.exe", {}},
        {"<x.exe>junk<c:\\a\\>more", true, "x.exe", {"c:\\a\\"}},
        {"<x.exe>@<c:\\a\\><c:\\b\\", false, "", {}}, // three "<", two ">"
        {"", false, "", {}},
        {"no brackets at all", false, "", {}},
        {" <x.exe>@<c:\\a\\>", false, "", {}}, // no name at the line's start
        {"><x.exe>@<", false, "", {}},
    };
    for (const Case& c : cases) {
        std::string name;
        std::vector<std::string> folders;
        EXPECT_EQ(TFileSystemCache::ParseLine(c.line, name, folders), c.taken) << c.line;
        // Name and folders are compared only for lines that are accepted.
        if (!c.taken) continue;
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(folders, c.folders) << c.line;
    }
}

TEST(FileSystemCacheTest, LoadSkipsBadLinesAndKeepsTheFirstOfAName) {
    test::TempFolder dir;
    // The file holds leading bytes before the first line, a broken line, a blank line, a name with
    // no folders, a repeat of first.exe in other case, a line ending in LF only, and a last line
    // with no line break.
    std::string file = dir.File("FileCache.dat",
                                "\xEF\xBB\xBF<first.exe>@<c:\\one\\>\r\n"
                                "<broken.exe>@<c:\\a\\><c:\\b\\\r\n"
                                "\r\n"
                                "<bare.exe>@\r\n"
                                "<FIRST.EXE>@<c:\\two\\>\r\n"
                                "<unix.dll>@<c:\\lf\\>\n"
                                "<last.dll>@<c:\\end\\>"); // no line break at the end
    TFileSystemCache cache;
    cache.LoadFromFile(file);
    // The four names are first, bare, unix and last; the three paths come from first, unix and
    // last, because bare.exe has no folder and the repeated FIRST.EXE is ignored.
    EXPECT_EQ(cache.NameCount(), 4u);
    EXPECT_EQ(cache.PathCount(), 3u);
    EXPECT_EQ(cache.FindByName("first.exe"), (Paths{"c:\\one\\first.exe"}));
    EXPECT_TRUE(cache.FindByName("broken.exe").empty());
    EXPECT_TRUE(cache.FindByName("bare.exe").empty()); // known, but without folders
    EXPECT_EQ(cache.FindByName("unix.dll"), (Paths{"c:\\lf\\unix.dll"}));
    EXPECT_EQ(cache.FindByName("last.dll"), (Paths{"c:\\end\\last.dll"}));
}

TEST(FileSystemCacheTest, RandomBytesKeepTheGoodLines) {
    test::TempFolder dir;
    // A fixed seed makes the byte stream the same on every run.
    std::mt19937 random(20240611);
    std::string bytes;
    Paths good;
    for (int block = 0; block < 64; ++block) {
        for (int i = 0; i < 1024; ++i) {
            // Brackets and line breaks are made common so that many random lines balance.
            uint32_t r = random();
            const char specials[] = {'<', '>', '\n', '\r', '@', '\0'};
            // When r % 8 is 0 (one time in eight), one of six specials is taken, NUL included;
            // otherwise the byte comes from bits 16 to 23 of r.
            bytes += (r % 8 == 0) ? specials[(r >> 8) % 6] : static_cast<char>(r >> 16);
        }
        std::string name = "good" + std::to_string(block) + ".dll";
        // The leading "\n" makes each good line start on a fresh line whatever junk came before
        // it.
        bytes += "\n<" + name + ">@<c:\\g\\>\r\n";
        good.push_back(name);
    }
    std::string file = dir.File("FileCache.dat", bytes);
    TFileSystemCache cache;
    cache.LoadFromFile(file);
    for (const std::string& name : good)
        EXPECT_EQ(cache.FindByName(name), (Paths{"c:\\g\\" + name})) << name;
    // This only checks that saving what was loaded does not throw.
    cache.SaveToFile(dir / "Saved.dat"); // whatever was read can be written again
}

TEST(FileSystemCacheTest, LargeSortedFileLoadsAndSavesBalanced) {
    // Sorted lines are the worst order for a tree that never rebalances.
    constexpr int kNames = 200000;
    test::TempFolder dir;
    std::string text;
    text.reserve(kNames * 32);
    char name[32];
    for (int i = 0; i < kNames; ++i) {
        // Zero-padding to seven digits makes byte order equal numeric order, so the file is fully
        // sorted.
        std::snprintf(name, sizeof name, "n%07d.dll", i);
        text += "<";
        text += name;
        text += ">@<c:\\d\\>\r\n";
    }
    std::string file = dir.File("FileCache.dat", text);

    TFileSystemCache cache;
    cache.LoadFromFile(file, 0);
    EXPECT_EQ(cache.NameCount(), static_cast<size_t>(kNames));
    EXPECT_EQ(cache.PathCount(), static_cast<size_t>(kNames));
    // The upper-case lookup finds the entry, and the path uses the stored lower-case spelling.
    EXPECT_EQ(cache.FindByName("N0123456.DLL"), (Paths{"c:\\d\\n0123456.dll"}));

    // The saved order builds a balanced tree in a reader that inserts line by line into a
    // plain binary search tree: depth about log2(200000), not 200000.
    std::string saved = dir / "Saved.dat";
    cache.SaveToFile(saved);
    std::string bytes = ReadBack(saved);
    struct Node {
        std::string key;
        int left = -1, right = -1;
    };
    std::vector<Node> tree;
    tree.reserve(kNames);
    int deepest = 0;
    size_t pos = 0;
    // Simulates a reader that parses each saved line and inserts its key into a plain unbalanced
    // binary search tree, tracking the depth each insertion reaches.
    while (pos < bytes.size()) {
        size_t end = bytes.find("\r\n", pos);
        std::string line = bytes.substr(pos, end - pos);
        pos = end + 2;
        std::string key;
        std::vector<std::string> folders;
        ASSERT_TRUE(TFileSystemCache::ParseLine(line, key, folders));
        int depth = 1;
        if (!tree.empty()) {
            int at = 0;
            while (true) {
                ++depth;
                // A reference to the child slot, so the new node's index is written in place.
                int& next = key < tree[at].key ? tree[at].left : tree[at].right;
                if (next < 0) {
                    next = static_cast<int>(tree.size());
                    break;
                }
                at = next;
            }
        }
        tree.push_back({key});
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(tree.size(), static_cast<size_t>(kNames));
    // log2(200000) is about 17.6, so a perfectly balanced tree needs 18 levels; the sorted input
    // order would instead reach 200000.
    EXPECT_LE(deepest, 18);
}

TEST(FileSystemCacheTest, MissingFileChangesNothingAndErrorsRaise) {
    test::TempFolder dir;
    TFileSystemCache cache;
    cache.AddPath("c:\\kept\\k.exe");
    // A missing file leaves the cache as it was and raises nothing.
    cache.LoadFromFile(dir / "Missing.dat");
    EXPECT_EQ(cache.FindByName("k.exe"), (Paths{"c:\\kept\\k.exe"}));

    std::string folder = dir.Folder("AFolder");
    // The folder path, with its trailing backslash cut off, is opened as a file; that raises
    // runtime_error.
    EXPECT_THROW(cache.LoadFromFile(folder.substr(0, folder.size() - 1)), std::runtime_error);
    EXPECT_EQ(cache.PathCount(), 1u); // a failed load keeps the index
    // Saving into a folder that does not exist raises instead of creating the folder.
    EXPECT_THROW(cache.SaveToFile(dir / "NoSuchFolder\\FileCache.dat"), std::runtime_error);
}

} // namespace
} // namespace tq
