#pragma once
// Hive files for tests, made from a table of keys and values: an empty hive written from
// the file format's published layout (a base block, one bin, the root key and its security
// cell), then filled through libhivex. The same table gives the .reg text of the hive, as
// an export of it would read. Linux build only.

#include <hivex.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tq::test {

struct HiveFixtureValue {
    std::string name; // "" = the default value
    std::uint32_t type = 1;
    std::vector<std::uint8_t> data;
};

struct HiveFixtureKey {
    std::string path; // below the hive's root; "" = the root
    std::vector<HiveFixtureValue> values;
};

// REG_SZ / REG_EXPAND_SZ data: UTF-16LE with its terminator (ASCII text).
inline std::vector<std::uint8_t> HiveText(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(0);
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

inline std::vector<std::uint8_t> HiveDword(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

namespace hive_fixture_detail {

inline void Put32(std::vector<std::uint8_t>& b, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void Put16(std::vector<std::uint8_t>& b, size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

} // namespace hive_fixture_detail

// The root key's last write time in a hive WriteEmptyHive makes (2021-01-01).
constexpr std::uint64_t kHiveFixtureRootTime = 132539328000000000ull;

// A hive holding only its root key ("ROOT"): 8 KB.
inline bool WriteEmptyHive(const std::string& path, std::uint32_t sequence2 = 1) {
    using namespace hive_fixture_detail;
    std::vector<std::uint8_t> b(0x2000, 0);
    std::memcpy(&b[0], "regf", 4);
    Put32(b, 4, 1); // sequence numbers: equal when the hive is clean
    Put32(b, 8, sequence2);
    Put32(b, 20, 1); // format 1.3
    Put32(b, 24, 3);
    Put32(b, 32, 1);      // direct memory load
    Put32(b, 36, 0x20);   // root key cell, from the first bin
    Put32(b, 40, 0x1000); // bins' size
    Put32(b, 44, 1);
    std::uint32_t sum = 0;
    for (size_t i = 0; i < 508; i += 4)
        sum ^= b[i] | b[i + 1] << 8 | b[i + 2] << 16 | static_cast<std::uint32_t>(b[i + 3]) << 24;
    Put32(b, 508, sum);
    const size_t bin = 0x1000;
    std::memcpy(&b[bin], "hbin", 4);
    Put32(b, bin + 8, 0x1000);
    // The root key: nk, 0x4C bytes and its name, in a cell of 0x60.
    const size_t nk = bin + 0x20;
    Put32(b, nk, static_cast<std::uint32_t>(-0x60));
    std::memcpy(&b[nk + 4], "nk", 2);
    Put16(b, nk + 6, 0x2C); // hive entry, no delete, ASCII name
    Put32(b, nk + 8, static_cast<std::uint32_t>(kHiveFixtureRootTime));
    Put32(b, nk + 12, static_cast<std::uint32_t>(kHiveFixtureRootTime >> 32));
    Put32(b, nk + 4 + 0x1C, 0xFFFFFFFF);
    Put32(b, nk + 4 + 0x20, 0xFFFFFFFF);
    Put32(b, nk + 4 + 0x28, 0xFFFFFFFF);
    Put32(b, nk + 4 + 0x2C, 0x80); // the security cell
    Put32(b, nk + 4 + 0x30, 0xFFFFFFFF);
    Put16(b, nk + 4 + 0x48, 4);
    std::memcpy(&b[nk + 4 + 0x4C], "ROOT", 4);
    // The security cell: a list of one, used once, with an empty self-relative descriptor.
    const size_t sk = bin + 0x80;
    Put32(b, sk, static_cast<std::uint32_t>(-0x30));
    std::memcpy(&b[sk + 4], "sk", 2);
    Put32(b, sk + 8, 0x80);
    Put32(b, sk + 12, 0x80);
    Put32(b, sk + 16, 1);
    Put32(b, sk + 20, 20);
    b[sk + 24] = 1;
    Put16(b, sk + 26, 0x8004);
    // The rest of the bin is one free cell.
    Put32(b, bin + 0xB0, 0x1000 - 0xB0);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), file) == b.size();
    return std::fclose(file) == 0 && written;
}

// Writes the keys and values into a new hive file.
inline bool WriteHive(const std::string& path, const std::vector<HiveFixtureKey>& keys) {
    if (!WriteEmptyHive(path)) return false;
    hive_h* h = hivex_open(path.c_str(), HIVEX_OPEN_WRITE);
    if (!h) return false;
    bool ok = true;
    for (const HiveFixtureKey& key : keys) {
        hive_node_h node = hivex_root(h);
        size_t at = 0;
        while (ok && at < key.path.size()) {
            size_t end = key.path.find('\\', at);
            if (end == std::string::npos) end = key.path.size();
            const std::string name = key.path.substr(at, end - at);
            hive_node_h kid = hivex_node_get_child(h, node, name.c_str());
            node = kid ? kid : hivex_node_add_child(h, node, name.c_str());
            ok = node != 0;
            at = end + 1;
        }
        if (!ok || key.values.empty()) continue;
        std::vector<hive_set_value> values;
        for (const HiveFixtureValue& v : key.values)
            values.push_back({const_cast<char*>(v.name.c_str()), static_cast<hive_type>(v.type),
                              v.data.size(),
                              const_cast<char*>(reinterpret_cast<const char*>(v.data.data()))});
        ok = hivex_node_set_values(h, node, values.size(), values.data(), 0) == 0;
    }
    ok = ok && hivex_commit(h, nullptr, 0) == 0;
    hivex_close(h);
    return ok;
}

// The keys as .reg text below prefix (such as HKEY_LOCAL_MACHINE\SOFTWARE), every value as
// hex(type) of its bytes.
inline std::string HiveRegText(const std::string& prefix, const std::vector<HiveFixtureKey>& keys) {
    std::string text;
    for (const HiveFixtureKey& key : keys) {
        // Each key's parents first, as an export lists them.
        for (size_t end = key.path.find('\\'); end != std::string::npos;
             end = key.path.find('\\', end + 1))
            text += "\r\n[" + prefix + "\\" + key.path.substr(0, end) + "]\r\n";
        text += "\r\n[" + prefix + (key.path.empty() ? "" : "\\" + key.path) + "]\r\n";
        for (const HiveFixtureValue& v : key.values) {
            char head[32];
            std::snprintf(head, sizeof head, "=hex(%x):", v.type);
            text += (v.name.empty() ? std::string("@") : "\"" + v.name + "\"") + head;
            for (size_t i = 0; i < v.data.size(); ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", v.data[i]);
                text += byte;
            }
            text += "\r\n";
        }
    }
    return text;
}

} // namespace tq::test
