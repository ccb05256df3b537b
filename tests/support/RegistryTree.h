#pragma once
// Registry trees in tests: a key seeded with every value kind (and the data a .reg file
// gets wrong most easily), and a walk of a key tree as kinds and bytes to compare.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "registry/FastRegistry.h"
#include "registry/RegStringData.h"
#include "platform/RegistryStore.h"

namespace tq::test {

inline RegBytes Raw(std::string_view bytes) {
    return RegBytes(bytes.begin(), bytes.end());
}

// The bytes the registry holds for a string value of this UTF-8 text (UTF-16LE), NULs
// included as written: Wide("a\0b\0\0"sv) is a multi-string of a and b.
inline RegBytes Wide(std::string_view utf8) {
    return RegStringFromUtf8(utf8);
}

struct TSeedValue {
    std::string name;
    std::uint32_t type = 0;
    RegBytes data;
};

// Every value type, with the data that a .reg file gets wrong most easily.
inline std::vector<TSeedValue> EveryKindValues() {
    RegBytes large(1000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    using namespace std::string_view_literals;
    return {
        {"", kRegSz, Wide("default text\0"sv)},
        {"Text", kRegSz, Wide("C:\\Program Files\\a \"b\".exe\0"sv)},
        {"Empty", kRegSz, Wide("\0"sv)},
        {"NoBytes", kRegSz, {}},
        {"WithNul", kRegSz, Wide("abc\0def\0"sv)},
        {"Lines", kRegSz, Wide("one\r\ntwo\0"sv)},
        {"Expand", kRegExpandSz, Wide("%SystemRoot%\\x.dll\0"sv)},
        {"Multi", kRegMultiSz, Wide("one\0two\0\0"sv)},
        {"MultiEmpty", kRegMultiSz, Wide("\0"sv)},
        {"MultiEmptyItems", kRegMultiSz, Wide("a\0\0b\0\0"sv)},
        {"Dword", kRegDword, RegBytes{0xFF, 0xFF, 0xFF, 0xFF}},
        {"DwordZero", kRegDword, RegBytes{0, 0, 0, 0}},
        {"BigEndian", kRegDwordBigEndian, RegBytes{0x12, 0x34, 0x56, 0x78}},
        {"Binary", kRegBinary, large},
        {"Binary27", kRegBinary, RegBytes(27, 0xAB)},
        {"BinaryEmpty", kRegBinary, {}},
        {"None", kRegNone, RegBytes{1, 2, 3}},
        {"NoneEmpty", kRegNone, {}},
        {"Qword", kRegQword, RegBytes{1, 2, 3, 4, 5, 6, 7, 0x80}},
        {"C:\\x \"quoted\" name", kRegBinary, RegBytes{0x42}},
        {"Ünïcødé ключ 键", kRegSz, Wide("значение 值 \xF0\x9F\x98\x80\0"sv)},
        {"ключ", kRegMultiSz, Wide("键\0Ünïcødé\0\0"sv)},
    };
}

// String data that is not clean UTF-16, which a backup must still give back byte for byte:
// an odd length, a lone surrogate, no terminating NUL, in each string type.
inline std::vector<TSeedValue> UncleanStringValues() {
    return {
        {"OddLength", kRegSz, RegBytes{'a', 0, 'b', 0, 0, 0, 0x7A}},
        {"LoneHigh", kRegSz, RegBytes{'x', 0, 0x00, 0xD8, 'y', 0, 0, 0}},
        {"LoneLow", kRegExpandSz, RegBytes{0x00, 0xDC, '%', 0, 0, 0}},
        {"NoNul", kRegSz, RegBytes{'n', 0, 'o', 0}},
        {"NoNulExpand", kRegExpandSz, RegBytes{'%', 0, 'X', 0, '%', 0}},
        {"MultiOdd", kRegMultiSz, RegBytes{'a', 0, 0, 0, 0, 0, 0x01}},
        {"MultiNoEnd", kRegMultiSz, RegBytes{'a', 0, 0, 0, 'b', 0}},
        {"MultiSurrogate", kRegMultiSz, RegBytes{0x3D, 0xD8, 0, 0, 0, 0}},
    };
}

// String data the registry editor cannot import as it is (see RegeditRestores): a backup
// refuses them, so Fix leaves them.
inline std::vector<TSeedValue> UnrestorableStringValues() {
    return {
        {"OneByte", kRegSz, RegBytes{0x41}},
        {"OddAfterText", kRegExpandSz, RegBytes{'a', 0, 'b'}},
    };
}

// What the registry editor stores when it imports these values: string data that does not
// end in a NUL character gets one appended (the editor's doing, not the backup's).
inline std::vector<TSeedValue> AsRegeditImports(std::vector<TSeedValue> values) {
    for (TSeedValue& v : values) {
        const bool isString = v.type == kRegSz || v.type == kRegExpandSz || v.type == kRegMultiSz;
        const size_t n = v.data.size();
        if (isString && n >= 2 && n % 2 == 0 && (v.data[n - 2] != 0 || v.data[n - 1] != 0)) {
            v.data.push_back(0);
            v.data.push_back(0);
        }
    }
    return values;
}

inline void SeedValues(const std::shared_ptr<RegistryStore>& store, std::string_view rootedPath,
                       const std::vector<TSeedValue>& values) {
    TFastRegistry reg(store);
    ASSERT_TRUE(reg.OpenKey(rootedPath, true)) << rootedPath;
    for (const TSeedValue& v : values)
        ASSERT_TRUE(reg.PutValueExact(v.name, v.type, v.data)) << v.name;
}

// The scratch tree: every type at the top, Unicode subkeys, a deep chain, an empty key.
inline void SeedScratchTree(const std::shared_ptr<RegistryStore>& store, std::string_view top) {
    const std::string t(top);
    SeedValues(store, t, EveryKindValues());
    SeedValues(store, t + "\\ключ", {{"a", kRegSz, Wide(std::string_view("1\0", 2))}});
    SeedValues(store, t + "\\键\\Deep\\Ünïcødé", EveryKindValues());
    SeedValues(store, t + "\\Empty", {});
}

struct TValueState {
    std::uint32_t type = 0;
    RegBytes data;
    bool operator==(const TValueState&) const = default;
};

// Shown in a failed comparison as its kind and bytes.
inline void PrintTo(const TValueState& value, std::ostream* out) {
    static const char* const kDigits = "0123456789ABCDEF";
    *out << "kind " << value.type << ":";
    for (std::uint8_t byte : value.data)
        *out << ' ' << kDigits[byte >> 4] << kDigits[byte & 15];
}
// Key path below the walked key ("" for itself) -> value name -> type and bytes.
using TTreeState = std::map<std::string, std::map<std::string, TValueState>>;

inline void WalkInto(const std::shared_ptr<RegistryStore>& store, const std::string& rooted,
                     const std::string& relative, TTreeState& state) {
    TFastRegistry reg(store);
    if (!reg.OpenKeyReadOnly(relative.empty() ? rooted : rooted + "\\" + relative)) return;
    auto& values = state[relative];
    // Straight from the store by index: exact names ("@" included) with their bytes.
    TRegKeyInfo info;
    ASSERT_TRUE(reg.GetKeyInfo(info));
    for (std::uint32_t i = 0; i < info.NumValues; ++i) {
        std::string name;
        TValueState v;
        ASSERT_EQ(reg.Store()->EnumValue(reg.CurrentKey(), i, name, &v.type, &v.data),
                  kErrorSuccess);
        values[name] = v;
    }
    std::vector<std::string> subKeys;
    reg.GetKeyNames(subKeys);
    for (const std::string& sub : subKeys)
        WalkInto(store, rooted, relative.empty() ? sub : relative + "\\" + sub, state);
}

// The whole trees equal, and each value of expected found in actual by name, so that a
// difference is easy to read.
inline void ExpectSameTree(const TTreeState& actual, const TTreeState& expected) {
    EXPECT_EQ(actual, expected);
    for (const auto& [key, values] : expected)
        for (const auto& [name, value] : values)
            EXPECT_TRUE(actual.count(key) && actual.at(key).count(name) &&
                        actual.at(key).at(name) == value)
                << key << " / " << name;
}

// Empty when the key does not exist.
inline TTreeState WalkTree(const std::shared_ptr<RegistryStore>& store, std::string_view rooted) {
    TTreeState state;
    WalkInto(store, std::string(rooted), "", state);
    return state;
}

inline bool KeyExists(const std::shared_ptr<RegistryStore>& store, std::string_view rooted) {
    TFastRegistry reg(store);
    return reg.OpenKeyReadOnly(rooted);
}

} // namespace tq::test
