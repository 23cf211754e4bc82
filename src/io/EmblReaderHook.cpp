/*
 * Runs the EMBL reader over an open source; after a read failure the proteins read until then are
 * returned.
 */
#include "io/SequenceReaders.h"

#include "io/EmblProteinParser.h"

namespace spotrix {

QList<ProteinPtr> readEmblProteins(QIODevice& source, const ReaderContext& context)
{
    EmblProteinParser parser(source, context.sourceLength, context.acceptor);
    parser.setProgressMonitor(context.monitor);
    parser.start();
    return parser.getList();
}

} // namespace spotrix
