// FASTA reader.
#include "FuzzInput.h"
#include "io/SequenceReaders.h"

// Runs the FASTA reader over an in-memory device with SmallLimits; an exception is not caught and
// would stop the fuzzer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spotrix::fuzz::InputDevice in(data, size);
    (void)spotrix::readFastaProteins(in.device(),
                                     {nullptr, nullptr, in.size(), spotrix::fuzz::SmallLimits});
    return 0;
}
