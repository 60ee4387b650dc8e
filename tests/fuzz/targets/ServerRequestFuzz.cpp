// libFuzzer entry for the server request checks; the properties live in the probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/probes/ServerRequestProbe.h"
#include "fuzz/targets/AbortOnProblem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnProblem(ServerRequestProbe::Check({reinterpret_cast<const char*>(data), size}));
    return 0;
}
