// libFuzzer entry for the records reply checks; the properties live in the probe.
#include <cstddef>
#include <cstdint>

#include "fuzz/probes/RecordsReplyProbe.h"
#include "fuzz/targets/AbortOnProblem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AbortOnProblem(RecordsReplyProbe::Check({reinterpret_cast<const char*>(data), size}));
    return 0;
}
