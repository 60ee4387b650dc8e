// libFuzzer entry for the script parser checks; the properties live in the probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/probes/ScriptProbe.h"
#include "fuzz/targets/AbortOnProblem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnProblem(ScriptProbe::Check({reinterpret_cast<const char*>(data), size}));
    return 0;
}
