#include "Recorder.h"

namespace tunnex {

// Until the playfield exists no round is ever loaded.
uint64_t MapDigest() {
    return 0;
}

}  // namespace tunnex
