#pragma once
// A plain stack of strings: the crawler keeps the keys it still has to visit here, so a
// deep registry costs heap, not call stack.

#include <cstdint>
#include <string>
#include <vector>

namespace tq {

class TStringStack {
public:
    // A negative capacity means the default of 100 slots.
    explicit TStringStack(int32_t capacity = -1);

    void Push(std::string s);
    // The most recently pushed string, or empty when the stack is empty.
    std::string Pop();

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool Empty() const { return items_.empty(); }

private:
    std::vector<std::string> items_;
};

} // namespace tq
