#pragma once

#include "io/XMLParser.h"
#include "model/ArrayExperiment.h"

#include <QList>

namespace spotrix {

/// Reads the older array-experiment answer: "ExperimentList" with a "count" attribute and one
/// "Experiment" ("experiment_no", "experiment_name", "comment") per experiment. Hands the
/// experiments to the acceptor's setArrayExperiments().
class XMLArrayExpParser final : public XMLParser {
public:
    using XMLParser::XMLParser;
    [[nodiscard]] const QList<ArrayExperiment>& getResult() const { return tmp_; }
    [[nodiscard]] int getCount() const { return count_; }

protected:
    void startElement(QStringView name, const QXmlStreamAttributes& attributes) override;
    void deliver() override;

private:
    int count_ = 0;
    QList<ArrayExperiment> tmp_;
};

} // namespace spotrix
