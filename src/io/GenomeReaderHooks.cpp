/*
 * Gives the EMBL and GenBank readers one shared body, since both parsers are driven by the same
 * calls. The template sets the parser up from the context, starts it and returns its list.
 */
#include "io/SequenceReaders.h"

#include "io/EmblProteinParser.h"
#include "io/GenBankProteinParser.h"

namespace spotrix {

namespace {

template <class Parser>
QList<ProteinPtr> readGenome(QIODevice& source, const ReaderContext& context)
{
    Parser parser(source, context.sourceLength, context.acceptor);
    parser.setProgressMonitor(context.monitor);
    // Set before start(), like the monitor, so that the limits are in place when the parser
    // begins.
    parser.setLimits(context.limits);
    parser.start();
    return parser.getList();
}

} // namespace

QList<ProteinPtr> readEmblProteins(QIODevice& source, const ReaderContext& context)
{
    return readGenome<EmblProteinParser>(source, context);
}

QList<ProteinPtr> readGenBankProteins(QIODevice& source, const ReaderContext& context)
{
    return readGenome<GenBankProteinParser>(source, context);
}

} // namespace spotrix
