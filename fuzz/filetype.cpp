// The test that tells FASTA, EMBL and GenBank text apart.
#include "io/FileType.h"
#include "FuzzInput.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spotrix::fuzz::InputDevice in(data, size);
    try {
        (void)spotrix::detectTextType(in.device());
    } catch (const std::exception&) {
    }
    return 0;
}
