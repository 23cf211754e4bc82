// EMBL reader, coding DNA included.
#include "FuzzInput.h"
#include "io/SequenceReaders.h"

// Parses the input as EMBL text under SmallLimits; with no try block here, an escaping exception
// would end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spotrix::fuzz::InputDevice in(data, size);
    (void)spotrix::readEmblProteins(in.device(),
                                    {nullptr, nullptr, in.size(), spotrix::fuzz::SmallLimits});
    return 0;
}
