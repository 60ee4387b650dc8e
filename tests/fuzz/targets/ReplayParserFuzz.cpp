// libFuzzer entry for reading a recorded game as the records server does; the properties live in the probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/probes/ReplayProbe.h"
#include "fuzz/targets/AbortOnProblem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnProblem(ReplayProbe::Check({reinterpret_cast<const char*>(data), size}));
    return 0;
}
