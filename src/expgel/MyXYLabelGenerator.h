#pragma once

#include <QString>
#include <QStringList>

namespace spotrix {

/// The point labels of the regression charts: the protein name of each landmark, by the
/// point's index in its series. GUI thread only.
class MyXYLabelGenerator {
public:
    void setLabels(QStringList names) { labels_ = std::move(names); }
    [[nodiscard]] const QStringList& labels() const { return labels_; }
    /// The label of point item (dataset and series do not matter); empty beyond the labels.
    [[nodiscard]] QString generateLabel(int dataset, int series, int item) const;

private:
    QStringList labels_;
};

} // namespace spotrix
