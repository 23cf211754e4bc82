// The generator's protein list (".mox").
#include "FuzzInput.h"
#include "io/SequenceReaders.h"

#include <exception>

// Reads the protein list through an in-memory device and drops the result; a std::exception does
// not end the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spotrix::fuzz::InputDevice in(data, size);
    try {
        (void)spotrix::readMoxProteinList(in.device());
    } catch (const std::exception&) {
    }
    return 0;
}
