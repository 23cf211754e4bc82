// Project files: the zip container, and its "MOX.bin" entry directly for anything that is
// not a zip (inflated entries are hard to reach through the container's checksums).
#include "FuzzInput.h"
#include "io/MOXSave.h"
#include "io/ProjectFile.h"

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = spotrix::fuzz::bytes(data, size);
    try {
        if (bytes.startsWith("PK")) {
            (void)spotrix::project::decodeContainer(bytes);
        } else {
            spotrix::MOXSave save;
            spotrix::project::decodeData(bytes, save);
        }
    } catch (const std::exception&) {
    }
    return 0;
}
