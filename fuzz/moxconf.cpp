// The settings file "mox.conf".
#include "FuzzInput.h"
#include "io/ProteinGelSettings.h"

#include <exception>

// Reads settings from a read-only device over the input; a std::exception counts as ordinary
// rejection of bad data.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    spotrix::fuzz::InputDevice in(data, size);
    try {
        (void)spotrix::ProteinGelSettings::read(in.device());
    } catch (const std::exception&) {
    }
    return 0;
}
