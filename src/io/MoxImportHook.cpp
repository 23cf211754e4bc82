// Stand-in until the generator's protein-list reader is built: such a list counts as
// unreadable. The list reader defines readMoxProteinList() itself and replaces this file and
// its fragment import-hook-mox.cmake.
#include "io/SequenceReaders.h"

#include "model/Errors.h"

namespace spotrix {

QList<ProteinPtr> readMoxProteinList(QIODevice&)
{
    throw IoError("Protein lists cannot be read by this build");
}

} // namespace spotrix
