#include "platform/UpperCase.h"

namespace tq::platform {

// No system table here: the built-in copy serves.
bool FillSystemUpperCase(char16_t*) {
    return false;
}

} // namespace tq::platform
