#include "app/HeartBeat.h"

#include "app/ResultListModel.h"

namespace tq {

uint32_t THeartBeat::Beat(bool listVisible) {
    try {
        list_.HeartBeat();
    } catch (...) {
        // A callback of the list failed. Stopping the rhythm would leave the list empty
        // until the end of the scan; keep it.
    }
    return listVisible ? kVisibleDelayMs : kHiddenDelayMs;
}

} // namespace tq
