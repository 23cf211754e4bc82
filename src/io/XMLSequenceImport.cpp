#include "io/XMLSequenceImport.h"

#include "io/ImportAcceptor.h"
#include "io/XMLImport.h"
#include "model/Console.h"
#include "model/Progress.h"
#include "model/Workers.h"

#include <exception>
#include <stdexcept>

namespace spotrix {

namespace {

void recalculate(Protein& p, bool sequenceFilled)
{
    try {
        if (sequenceFilled)
            p.recalculate();
        else
            p.calcCleavedIEPMW();
    } catch (const std::out_of_range& e) {
        consoleLine(
            QStringLiteral("Protein %1: %2").arg(p.getAccNo(), QString::fromUtf8(e.what())));
    }
}

} // namespace

XMLSequenceImport::XMLSequenceImport(QList<ProteinPtr> list, ImportAcceptor* acceptor,
                                     const XMLImport& client)
    : XMLSequenceImport(std::move(list), acceptor, [&client](const QString& accession) {
          return client.getSequence(accession);
      })
{
}

XMLSequenceImport::XMLSequenceImport(QList<ProteinPtr> list, ImportAcceptor* acceptor,
                                     SequenceLookup lookup)
    : list_(std::move(list)), acceptor_(acceptor), lookup_(std::move(lookup))
{
}

XMLSequenceImport::~XMLSequenceImport()
{
    wait();
}

QString XMLSequenceImport::progressMessage(qsizetype n)
{
    return QStringLiteral("Loading %1 sequences from Operonix database").arg(n);
}

void XMLSequenceImport::start()
{
    wait();
    worker_ = std::make_unique<WorkerThread>(QStringLiteral("Sequences from the web service"),
                                             [this] { run(); });
}

void XMLSequenceImport::wait()
{
    if (worker_)
        worker_->wait();
}

void XMLSequenceImport::run()
{
    missing_ = 0;
    if (monitor_)
        monitor_->setMaximum(static_cast<int>(list_.size()));
    bool reachable = true;
    for (qsizetype i = 0; i < list_.size(); ++i) {
        if (monitor_)
            monitor_->setProgress(static_cast<int>(i));
        Protein& p = *list_[i];
        if (p.getDataSource() != Protein::DATABASE_OPERONIX || !p.getAAsequence().isEmpty()) {
            recalculate(p, false);
            continue;
        }
        QString answer;
        if (reachable) {
            try {
                answer = lookup_ ? lookup_(p.getAccNo()) : QString();
            } catch (const std::exception& e) {
                // the service is gone: asking again for the others would only wait again
                consoleLine(QStringLiteral("Sequence of %1 from the web service: %2")
                                .arg(p.getAccNo(), QString::fromUtf8(e.what())));
                reachable = false;
                if (acceptor_)
                    acceptor_->showError(ErrorText, ErrorTitle);
            }
        }
        // the sequence was empty: an answer without letters leaves it so
        if (!answer.isEmpty())
            p.setAAsequence(answer);
        const bool got = !p.getAAsequence().isEmpty();
        if (!got)
            ++missing_;
        recalculate(p, got);
    }
    if (missing_ > 0)
        consoleLine(QStringLiteral("Operonix database: no sequence for %1 of %2 proteins")
                        .arg(missing_)
                        .arg(list_.size()));
    if (monitor_)
        monitor_->close();
}

} // namespace spotrix
