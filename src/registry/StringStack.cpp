/*
 * A vector-backed stack; Pop moves the top out, and an empty stack yields the same empty string a
 * pushed "" would.
 */
#include "registry/StringStack.h"

#include <utility>

namespace tq {

TStringStack::TStringStack(int32_t capacity) {
    items_.reserve(capacity < 0 ? 100 : static_cast<size_t>(capacity));
}

void TStringStack::Push(std::string s) {
    items_.push_back(std::move(s));
}

std::string TStringStack::Pop() {
    if (items_.empty()) return {};
    std::string top = std::move(items_.back());
    items_.pop_back();
    return top;
}

} // namespace tq
