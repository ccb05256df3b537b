#pragma once
// Runs a callable when the scope ends, however it ends: for state that must be put back
// (a current key, a flag) on every path out of a function.
//   auto restore = ScopeExit([&] { current = remembered; });

#include <utility>

namespace tq {

template <typename F> class [[nodiscard]] TScopeExit {
public:
    explicit TScopeExit(F action) noexcept : action_(std::move(action)) {}
    ~TScopeExit() { action_(); }
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;

private:
    F action_;
};

template <typename F> TScopeExit<F> ScopeExit(F action) {
    return TScopeExit<F>(std::move(action));
}

} // namespace tq
