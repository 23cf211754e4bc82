/*
 * Runs one GenBank parser over the source, wired to the context's monitor and acceptor, and
 * returns its protein list.
 */
#include "io/SequenceReaders.h"

#include "io/GenBankProteinParser.h"

namespace spotrix {

QList<ProteinPtr> readGenBankProteins(QIODevice& source, const ReaderContext& context)
{
    GenBankProteinParser parser(source, context.sourceLength, context.acceptor);
    parser.setProgressMonitor(context.monitor);
    parser.start();
    return parser.getList();
}

} // namespace spotrix
