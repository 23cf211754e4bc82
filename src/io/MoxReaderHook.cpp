/*
 * Delegates protein-list reading to MOXExport, which parses the caller's open stream.
 */
#include "io/SequenceReaders.h"

#include "io/MOXExport.h"

namespace spotrix {

QList<ProteinPtr> readMoxProteinList(QIODevice& source)
{
    return MOXExport::loadFromStream(source);
}

} // namespace spotrix
