#pragma once
// A move-only owner of one OS handle. Every OS handle in the program lives in one of
// these, so no code closes a handle by hand:
//   using UniqueHKey = UniqueHandle<HKEY, HKeyCloser>;
// where the closer is a struct with `static T Invalid()` and `static void Close(T)`.

#include <utility>

namespace tq::platform {

template <typename T, typename Closer> class UniqueHandle {
public:
    UniqueHandle() noexcept : handle_(Closer::Invalid()) {}
    explicit UniqueHandle(T handle) noexcept : handle_(handle) {}
    ~UniqueHandle() { Reset(); }

    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    T Get() const noexcept { return handle_; }
    bool Valid() const noexcept { return handle_ != Closer::Invalid(); }
    explicit operator bool() const noexcept { return Valid(); }

    T Release() noexcept { return std::exchange(handle_, Closer::Invalid()); }
    void Reset(T handle = Closer::Invalid()) noexcept {
        T old = std::exchange(handle_, handle);
        if (old != Closer::Invalid()) Closer::Close(old);
    }

private:
    T handle_;
};

} // namespace tq::platform
