#include <windows.h>
#include <bcrypt.h>

#include <algorithm>

#include "platform/System.h"
#include "platform/UniqueHandle.h"

namespace tq::platform {

namespace {

// bcrypt.dll is not one of the DLLs Windows always takes from System32 (KnownDLLs): imported,
// it would be looked for in the program's folder first, where a download folder may hold
// anything. It is loaded from System32 by name instead, when the first hash is asked for.
struct TBcrypt {
    decltype(&::BCryptOpenAlgorithmProvider) OpenAlgorithmProvider = nullptr;
    decltype(&::BCryptCloseAlgorithmProvider) CloseAlgorithmProvider = nullptr;
    decltype(&::BCryptCreateHash) CreateHash = nullptr;
    decltype(&::BCryptHashData) HashData = nullptr;
    decltype(&::BCryptFinishHash) FinishHash = nullptr;
    decltype(&::BCryptDestroyHash) DestroyHash = nullptr;
    bool Loaded() const {
        return OpenAlgorithmProvider && CloseAlgorithmProvider && CreateHash && HashData &&
               FinishHash && DestroyHash;
    }
};

template <typename Function> void Resolve(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Loaded once and kept for the life of the process.
const TBcrypt& Bcrypt() {
    static const TBcrypt functions = [] {
        TBcrypt result;
        HMODULE module = ::LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!module) return result;
        Resolve(module, "BCryptOpenAlgorithmProvider", result.OpenAlgorithmProvider);
        Resolve(module, "BCryptCloseAlgorithmProvider", result.CloseAlgorithmProvider);
        Resolve(module, "BCryptCreateHash", result.CreateHash);
        Resolve(module, "BCryptHashData", result.HashData);
        Resolve(module, "BCryptFinishHash", result.FinishHash);
        Resolve(module, "BCryptDestroyHash", result.DestroyHash);
        return result;
    }();
    return functions;
}

struct AlgorithmCloser {
    static BCRYPT_ALG_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_ALG_HANDLE h) { Bcrypt().CloseAlgorithmProvider(h, 0); }
};
struct HashCloser {
    static BCRYPT_HASH_HANDLE Invalid() { return nullptr; }
    static void Close(BCRYPT_HASH_HANDLE h) { Bcrypt().DestroyHash(h); }
};

} // namespace

std::array<uint8_t, 20> Sha1(std::string_view bytes) {
    std::array<uint8_t, 20> digest{};
    const TBcrypt& bcrypt = Bcrypt();
    if (!bcrypt.Loaded()) return digest;
    BCRYPT_ALG_HANDLE rawAlg = nullptr;
    if (bcrypt.OpenAlgorithmProvider(&rawAlg, BCRYPT_SHA1_ALGORITHM, nullptr, 0) < 0) return digest;
    UniqueHandle<BCRYPT_ALG_HANDLE, AlgorithmCloser> alg(rawAlg);
    BCRYPT_HASH_HANDLE rawHash = nullptr;
    if (bcrypt.CreateHash(alg.Get(), &rawHash, nullptr, 0, nullptr, 0, 0) < 0) return digest;
    UniqueHandle<BCRYPT_HASH_HANDLE, HashCloser> hash(rawHash);
    // BCryptHashData takes at most 4 GiB per call.
    size_t done = 0;
    while (done < bytes.size()) {
        const ULONG chunk = static_cast<ULONG>(std::min<size_t>(bytes.size() - done, 1u << 30));
        if (bcrypt.HashData(hash.Get(),
                            reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data() + done)), chunk,
                            0) < 0)
            return {};
        done += chunk;
    }
    if (bcrypt.FinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0) < 0)
        return {};
    return digest;
}

} // namespace tq::platform
