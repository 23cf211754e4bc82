// The protein-list generator: a directory of EMBL and FASTA files to numbered protein lists.

#include "io/MOXExport.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    return spotrix::MOXExport::main(args, spotrix::MOXExport::standardConsole());
}
