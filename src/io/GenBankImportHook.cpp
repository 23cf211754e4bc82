// Stand-in until the GenBank reader is built: a GenBank source yields no protein, so the
// import ends as for an unreadable source. The GenBank reader defines readGenBankProteins()
// itself and replaces this file and its fragment import-hook-genbank.cmake.
#include "io/SequenceReaders.h"

#include "model/Console.h"

namespace spotrix {

QList<ProteinPtr> readGenBankProteins(QIODevice&, const ReaderContext&)
{
    consoleLine(QStringLiteral("GenBank files cannot be read by this build"));
    return {};
}

} // namespace spotrix
