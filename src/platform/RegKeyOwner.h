#pragma once
// TRegKeyOwner: one key handle a registry store handed out, given back to that store when
// the owner goes. Move-only, like UniqueHandle, but it also carries the store, since a
// store's handles mean nothing to any other store.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/RegistryStore.h"

namespace tq {

class TRegKeyOwner {
public:
    TRegKeyOwner() noexcept = default;
    TRegKeyOwner(RegistryStore& store, RegKey key) noexcept : store_(&store), key_(key) {}
    ~TRegKeyOwner() { Reset(); }

    TRegKeyOwner(const TRegKeyOwner&) = delete;
    TRegKeyOwner& operator=(const TRegKeyOwner&) = delete;
    TRegKeyOwner(TRegKeyOwner&& other) noexcept
        : store_(other.store_), key_(std::exchange(other.key_, kNoKey)) {}
    TRegKeyOwner& operator=(TRegKeyOwner&& other) noexcept {
        if (this != &other) {
            Reset();
            store_ = other.store_;
            key_ = std::exchange(other.key_, kNoKey);
        }
        return *this;
    }

    // Opens (or, with Create, creates) path below parent. On failure the owner holds
    // nothing and the store's result says why.
    static RegResult Open(RegistryStore& store, RegKey parent, std::string_view path,
                          std::uint32_t access, TRegKeyOwner& owner) {
        return owner.Kept(store.OpenKey(parent, path, access, owner.Fresh(store)));
    }
    static RegResult Create(RegistryStore& store, RegKey parent, std::string_view path,
                            std::uint32_t access, TRegKeyOwner& owner) {
        return owner.Kept(store.CreateKey(parent, path, access, owner.Fresh(store)));
    }

    RegKey Get() const noexcept { return key_; }
    explicit operator bool() const noexcept { return key_ != kNoKey; }

    // Hands the handle over to a caller that closes it itself.
    RegKey Release() noexcept { return std::exchange(key_, kNoKey); }
    void Reset() noexcept {
        if (key_ != kNoKey) store_->CloseKey(std::exchange(key_, kNoKey));
    }

private:
    RegKey& Fresh(RegistryStore& store) {
        Reset();
        store_ = &store;
        return key_;
    }
    RegResult Kept(RegResult result) {
        if (result != kErrorSuccess) key_ = kNoKey; // nothing was handed out
        return result;
    }

    RegistryStore* store_ = nullptr;
    RegKey key_ = kNoKey;
};

} // namespace tq
