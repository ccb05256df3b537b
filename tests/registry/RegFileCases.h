#pragma once
// The .reg line forms and what the registry editor makes of each (Wine's conformance tests
// of regedit state it for Windows case by case). Read by our reader in RegFileTest and, under
// Wine, by the real regedit too in RegeditRoundTripTest. Every case works below the key
// HKEY_CURRENT_USER\T.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "RegistryTestSupport.h"

namespace tq::test {

struct RegImportCase {
    const char* title;
    std::string text; // a whole file
    std::uint32_t type;
    RegBytes data; // of the value "v" in HKEY_CURRENT_USER\T
};

inline std::vector<RegImportCase> RegImportCases() {
    const std::string head5 = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\T]\n";
    const std::string head4 = "REGEDIT4\n[HKEY_CURRENT_USER\\T]\n";
    return {
        // Line ends, blanks and the head.
        {"LF line ends", head5 + "\"v\"=\"x\"\n", kRegSz, Wide("x\0", 2)},
        {"CR line ends",
         "Windows Registry Editor Version 5.00\r[HKEY_CURRENT_USER\\T]\r\"v\"=\"x\"", kRegSz,
         Wide("x\0", 2)},
        {"blanks before the head and the lines",
         " \t REGEDIT4\n\t [HKEY_CURRENT_USER\\T]\n  \"v\"  =  \"x\"  \n", kRegSz, Wide("x\0", 2)},
        {"blanks after dword:",
         head5 + "\t\"v\"\t=\tdword:\t00000008\t\n",
         kRegDword,
         {8, 0, 0, 0}},
        {"upper-case prefixes", head5 + "\"v\"=HEX:0A,0b\n", kRegBinary, {10, 11}},
        {"blank after a comma", head5 + "\"v\"=hex:0a, 0b,\t0c\n", kRegBinary, {10, 11, 12}},
        {"empty binary", head5 + "\"v\"=hex:\n", kRegBinary, {}},
        // Comments: ; after data, and whole lines of ; or #.
        {"; comment after a string", head5 + "\"v\"=\"x\";\"w\"=\"y\"\n", kRegSz, Wide("x\0", 2)},
        {"; comment after a dword",
         head5 + "\"v\"=dword:1234;5678\n",
         kRegDword,
         {0x34, 0x12, 0, 0}},
        {"; comment after hex", head5 + "\"v\"=hex:01,02\t;c\n", kRegBinary, {1, 2}},
        {"comment lines", head5 + "\n  ; note\n#note\\\n\t\n\"v\"=\"x\"\n", kRegSz, Wide("x\0", 2)},
        {"quoted ; and #", head5 + "\"v\"=\"a ;b #c\"\n", kRegSz, Wide("a ;b #c\0", 8)},
        // Escapes: \\0 is a backslash and a 0.
        {"escapes", head5 + "\"v\"=\"a\\nb\\r\\\\0\\\"\"\n", kRegSz, Wide("a\nb\r\\0\"\0", 8)},
        // Continuations.
        {"continued hex", head5 + "\"v\"=hex:01,  \\\n  02,\\\n\t03\n", kRegBinary, {1, 2, 3}},
        {"continued after the colon", head5 + "\"v\"=hex:\\\n  01\n", kRegBinary, {1}},
        {"; comment after the backslash", head5 + "\"v\"=hex:01,\\ ;c\n  02\n", kRegBinary, {1, 2}},
        {"blank and ; lines inside",
         head5 + "\"v\"=hex:01,\\\n\n  ;c\n\t\n  02\n",
         kRegBinary,
         {1, 2}},
        {"a trailing comma ends the data", head5 + "\"v\"=hex:01,\n", kRegBinary, {1}},
        {"; comment after a comma ends it",
         head5 + "\"v\"=hex:01,\\\n 02,;c\n",
         kRegBinary,
         {1, 2}},
        {"backslash at the end of the file", head5 + "\"v\"=hex:01,\\", kRegBinary, {1}},
        {"blank lines, then the end", head5 + "\"v\"=hex:01,\\\n\n", kRegBinary, {1}},
        // Every value type.
        {"hex(100)", head5 + "\"v\"=hex(100):56,00\n", 0x100, {0x56, 0}},
        {"hex(ffffffff)", head5 + "\"v\"=hex(ffffffff):01\n", 0xFFFFFFFF, {1}},
        {"empty hex(4)", head5 + "\"v\"=hex(4):\n", kRegDword, {}},
        {"empty hex(1)", head5 + "\"v\"=hex(1):\n", kRegSz, {}},
        {"hex(0) keeps its bytes", head5 + "\"v\"=hex(0):61,00,62\n", kRegNone, {0x61, 0, 0x62}},
        // Text types in a 5.00 file: UTF-16LE; without a NUL at the end, an odd byte is dropped
        // and a NUL added.
        {"hex(1) is UTF-16 text", head5 + "\"v\"=hex(1):e4,00,00,00\n", kRegSz, Wide("ä\0", 3)},
        {"hex(1) of odd length", head5 + "\"v\"=hex(1):61,00,62\n", kRegSz, Wide("a\0", 2)},
        {"hex(1) with an odd byte after its NUL",
         head5 + "\"v\"=hex(1):61,00,00,00,7a\n",
         kRegSz,
         {0x61, 0, 0, 0, 0x7A}},
        {"hex(2) without its NUL", head5 + "\"v\"=hex(2):25,00,41,00\n", kRegExpandSz,
         Wide("%A\0", 3)},
        {"hex(2) with a lone surrogate",
         head5 + "\"v\"=hex(2):00,d8,00,00\n",
         kRegExpandSz,
         {0, 0xD8, 0, 0}},
        {"hex(7) without its end", head5 + "\"v\"=hex(7):61,00,00,00,62,00\n", kRegMultiSz,
         Wide("a\0b\0", 4)},
        {"hex(7) ending in one NUL", head5 + "\"v\"=hex(7):61,00,00,00\n", kRegMultiSz,
         Wide("a\0", 2)},
        // Text types in a REGEDIT4 file: 8-bit text, one NUL added when missing.
        {"REGEDIT4 hex(2)", head4 + "\"v\"=hex(2):25,41,25,e4,00\n", kRegExpandSz,
         Wide("%A%ä\0", 6)},
        {"REGEDIT4 hex(2) without its NUL", head4 + "\"v\"=hex(2):25,41,25,\\", kRegExpandSz,
         Wide("%A%\0", 4)},
        {"REGEDIT4 hex(7) without its end", head4 + "\"v\"=hex(7):4c,00,4d\n", kRegMultiSz,
         Wide("L\0M\0", 4)},
        // 8-bit text is read line by line: one stray byte spoils only its own line.
        {"8-bit text", head5 + "\"v\"=\"\xE4\"\n", kRegSz, Wide("ä\0", 3)},
        {"UTF-8 beside a stray byte", head5 + "\"w\"=\"\xE4\"\n\"v\"=\"M\xC3\xBCller\"\n", kRegSz,
         Wide("Müller\0", 8)},
    };
}

// A whole file of key lines and deletions: afterwards HKEY_CURRENT_USER\T holds the value "b"
// and the subkeys "x]y", "Blank " and "Trail", and "Gone" is deleted.
inline std::string RegKeysAndDeletionsText() {
    return "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\T]\n"
           "\"a\"=\"1\"\n\"b\"=\"2\"\n\"c\"=\"3\"\n\"d\"=\"4\"\n"
           "[HKEY_CURRENT_USER\\T\\x]y]  \n"
           "[hkey_current_user\\T\\Blank ]\n[HKEY_CURRENT_USER\\T\\Gone\\Deep]\n"
           "[HKEY_CURRENT_USER\\T\\Trail\\]\n\"t\"=\"1\"\n"
           "[-HKEY_CURRENT_USER\\T\\Gone\\]\n"
           "[HKEY_CURRENT_USER\\T]\n\"a\"=-\n\"never\"=-\n\"c\"=- ;c\n\t\"d\"\t=\t-\t;c\n";
}

struct RegSkipCase {
    const char* title;
    std::string body; // from line 3, after the head and [HKEY_CURRENT_USER\T]
    std::vector<int> skippedLines;
    std::set<std::string> names; // in HKEY_CURRENT_USER\T besides "before" and "after"
};

inline std::vector<RegSkipCase> RegSkipCases() {
    return {
        // Data lines the editor refuses.
        {"# after a string", "\"a\"=\"x\"#c\n", {3}, {}},
        {"# after a dword", "\"a\"=dword:1 #c\n", {3}, {}},
        {"# after hex", "\"a\"=hex:01  #c\n", {3}, {}},
        {"\\0 escape", "\"a\"=\"x\\0\"\n", {3}, {}},
        {"unknown escape", "\"a\"=\"C:\\Path\"\n", {3}, {}},
        {"no closing quote", "\"a\"=\"x\n", {3}, {}},
        {"two strings", "\"a\"=\"x\"\"y\"\n", {3}, {}},
        {"no =", "\"a\" \"x\"\n", {3}, {}},
        {"no data", "\"a\"=\n", {3}, {}},
        {"unknown data", "\"a\"=word:1\n", {3}, {}},
        {"# after a deletion", "\"a\"=- #c\n", {3}, {}},
        {"text after a deletion", "\"a\"=-\"t\"\n", {3}, {}},
        {"dword of 9 digits", "\"a\"=dword:000000001\n", {3}, {}},
        {"dword with 0x", "\"a\"=dword:0x12\n", {3}, {}},
        {"dword in two parts", "\"a\"=dword:1234 5678\n", {3}, {}},
        {"empty dword", "\"a\"=dword:\n", {3}, {}},
        {"hex(N) of 9 digits", "\"a\"=hex(100000000):01\n", {3}, {}},
        {"hex(0x2)", "\"a\"=hex(0x2):01\n", {3}, {}},
        {"three-digit byte", "\"a\"=hex:100\n", {3}, {}},
        {"two commas", "\"a\"=hex:01,,02\n", {3}, {}},
        {"leading comma", "\"a\"=hex:,01\n", {3}, {}},
        {"backslash without a comma", "\"a\"=hex:01\\\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"backslash inside the bytes", "\"a\"=hex:01,\\02\n", {3}, {}},
        // Continuations the editor refuses take their bad line with them.
        {"continued with a comma", "\"a\"=hex:01,\\\n  ,02\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"lone backslash", "\"a\"=hex:01,\\\n\\\n  02\n", {3, 5}, {}},
        {"# line inside", "\"a\"=hex:01,\\\n#c\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"value line inside", "\"a\"=hex:01,\\\n\"b\"=\"y\"\n\"c\"=\"z\"\n", {3}, {"c"}},
        {"key line inside",
         "\"a\"=hex:01,\\\n[HKEY_CURRENT_USER\\T\\Sub]\n\"b\"=\"y\"\n",
         {3},
         {"b"}},
        {"bytes after the end of the data", "\"a\"=hex:01,\\\n 02,;c\n 03\n", {5}, {"a"}},
        {"# after a continuation", "\"a\"=hex:01,\\ #c\n  02\n", {3, 4}, {}},
        // Values without an open key, and the lines before the first key.
        {"garbage", "garbage\n\"b\"=\"y\"\n", {3}, {"b"}},
        {"key line without ]", "[HKEY_CURRENT_USER\\T\\Sub\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"unknown root", "[HKEY_CURRENT_USERS\\T]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"blank after [", "[ HKEY_CURRENT_USER\\T]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"root deletion", "[-HKEY_CURRENT_USER]\n\"a\"=\"x\"\n", {3, 4}, {}},
        {"value after a deletion", "[-HKEY_CURRENT_USER\\T\\Gone]\n\"a\"=\"x\"\n", {4}, {}},
    };
}

// The whole file of a skip case: the value "before", the case, then "after" below the key
// opened again, so that reading must go on around what is skipped.
inline std::string RegSkipCaseText(const RegSkipCase& c) {
    return "Windows Registry Editor Version 5.00\r\n[HKEY_CURRENT_USER\\T]\r\n"
           "\"before\"=\"1\"\r\n" +
           c.body + "[HKEY_CURRENT_USER\\T]\r\n\"after\"=\"2\"\r\n";
}

} // namespace tq::test
