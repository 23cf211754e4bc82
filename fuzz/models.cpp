// Model files: signal-peptide matrices and the membrane-helix model.
#include "FuzzInput.h"
#include "analysis/ModelFiles.h"
#include "analysis/phmm/TMHSearch.h"
#include "analysis/sigpep/SearchMatrix.h"

#include <exception>

// Gives the same bytes to both model readers in turn. Each call has its own try block, so a
// rejection by the first still lets the second see the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = spotrix::fuzz::bytes(data, size);
    try {
        (void)spotrix::models::readSearchMatrix(bytes);
    } catch (const std::exception&) {
    }
    try {
        (void)spotrix::models::readTMHSearch(bytes);
    } catch (const std::exception&) {
    }
    return 0;
}
