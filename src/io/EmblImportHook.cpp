// Stand-in until the EMBL reader is built: an EMBL source yields no protein, so the import
// ends as for an unreadable source. The EMBL reader defines readEmblProteins() itself and
// replaces this file and its fragment import-hook-embl.cmake.
#include "io/SequenceReaders.h"

#include "model/Console.h"

namespace spotrix {

QList<ProteinPtr> readEmblProteins(QIODevice&, const ReaderContext&)
{
    consoleLine(QStringLiteral("EMBL files cannot be read by this build"));
    return {};
}

} // namespace spotrix
