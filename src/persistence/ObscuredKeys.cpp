#include <random>

#include "persistence/ObscuredTypes.h"

namespace StandardModule {

uint32_t ObscuredKeys::Next() {
    // Per-thread generator: cheap, and no lock on a path that runs for every value.
    thread_local std::mt19937 generator{std::random_device{}()};
    return static_cast<uint32_t>(generator());
}

}  // namespace StandardModule
