// The binary protein list (".bin").
#include "FuzzInput.h"
#include "io/BinImport.h"

#include <exception>

// Decodes the input as a binary protein list and drops the result; a std::exception merely means
// rejected input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        (void)spotrix::BinImport::decode(spotrix::fuzz::bytes(data, size));
    } catch (const std::exception&) {
    }
    return 0;
}
