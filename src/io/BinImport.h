#pragma once

#include "io/ProteinImport.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace spotrix {

class ProgressMonitor;
class WorkerThread;
class simpleMaster;

/// Reads a binary protein list (the ".bin" export) from a stream opened by the caller and
/// hands the proteins to the master's fireImport(source), once. Reading is strict: a list that
/// ends before the announced records, or a text count beyond the bytes left, imports nothing;
/// the master is then handed an empty list and the failure handler gets "Error reading
/// protein list !" titled "I/O-Error". pI and MW are taken as stored, not recomputed.
///
/// Thread rule: start() reads on a worker at the lowest priority; fireImport and the failure
/// handler are called on the GUI thread. The stream must stay open until the job has ended;
/// the destructor waits for the worker.
class BinImport : public ProteinImport {
public:
    using FailureHandler = std::function<void(const QString& text, const QString& title)>;

    BinImport(QIODevice* stream, simpleMaster* master);
    ~BinImport() override;
    BinImport(const BinImport&) = delete;
    BinImport& operator=(const BinImport&) = delete;

    void setMonitor(std::shared_ptr<ProgressMonitor> monitor) { monitor_ = std::move(monitor); }
    void setFailureHandler(FailureHandler handler) { failure_ = std::move(handler); }
    [[nodiscard]] QList<ProteinPtr> getList() const override { return list_; }

    /// Reads and hands over on the calling thread (see the class comment). False after a fault.
    bool run();
    void start();
    void wait();

    /// The proteins of a whole list. @throws FormatError for a truncated or damaged list.
    [[nodiscard]] static QList<ProteinPtr> decode(const QByteArray& bytes,
                                                  ProgressMonitor* monitor = nullptr);

private:
    QIODevice* stream_;
    simpleMaster* master_;
    std::shared_ptr<ProgressMonitor> monitor_;
    FailureHandler failure_;
    QList<ProteinPtr> list_;
    std::unique_ptr<WorkerThread> worker_;
};

} // namespace spotrix
