#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "platform/System.h"
#include "platform/UniqueHandle.h"

namespace tq::platform {

namespace {
struct AlgorithmCloser {
    static BCRYPT_ALG_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_ALG_HANDLE h) { ::BCryptCloseAlgorithmProvider(h, 0); }
};
struct HashCloser {
    static BCRYPT_HASH_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_HASH_HANDLE h) { ::BCryptDestroyHash(h); }
};
} // namespace

std::array<uint8_t, 20> Sha1(std::string_view bytes) {
    std::array<uint8_t, 20> digest{};
    BCRYPT_ALG_HANDLE rawAlg = nullptr;
    if (::BCryptOpenAlgorithmProvider(&rawAlg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) < 0)
        return digest;
    UniqueHandle<BCRYPT_ALG_HANDLE, AlgorithmCloser> alg(rawAlg);
    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (::BCryptCreateHash(alg.Get(), &rawHash, nullptr, 0, nullptr, 0, 0) < 0) return digest;
    UniqueHandle<BCRYPT_HASH_HANDLE, HashCloser> hash(rawHash);
    // BCryptHashData takes at most 4 GiB per call.
    size_t done = 0;
    while (done < bytes.size()) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (::BCryptHashData(hash.Get(),
                             reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)),
                             chunk, 0) < 0)
            return {};
        done += chunk;
    }
    if (::BCryptFinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0) < 0)
        return {};
    return digest;
}

} // namespace tq::platform
