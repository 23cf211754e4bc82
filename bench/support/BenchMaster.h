#pragma once

#include "model/CombiList.h"
#include "model/ProteinGroup.h"
#include "model/simpleMaster.h"

#include <memory>

namespace spotrix::bench {

/// A master holding a fixed list of proteins, all plotted, for the benchmarks that paint gels.
class BenchMaster : public simpleMaster {
public:
    explicit BenchMaster(const QList<ProteinPtr>& proteins)
        : plot_(std::make_shared<CombiList>(proteins)), groups_(plot_)
    {
    }
    CombiList& getVisibleProteins() override { return *plot_; }
    ProteinGroup& getGroups() override { return groups_; }
    CombiList& getAllProteins() override { return *plot_; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}

private:
    std::shared_ptr<CombiList> plot_;
    ProteinGroup groups_;
};

} // namespace spotrix::bench
