#pragma once

#include <QWidget>

class QStandardItemModel;
class QTableView;

namespace spotrix {

class ExcelAdapter;
class RegressionBean;
class TableSorter;

/// The "Spots" tab of the experimental-gel window: one row per landmark with its protein's
/// short name, the image coordinates (pixels) and the predicted pI and MW (Da) of the whole
/// sequence and, where a signal peptide is probably cleaved (probability at least 0.5), of
/// the mature protein. Rebuilt whenever the landmarks change and when the tab is shown;
/// sortable by clicking a header (numbers by value), cells copy to the clipboard.
/// GUI thread only.
class SpotPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 7;

    explicit SpotPanel(RegressionBean& bean, QWidget* parent = nullptr);
    ~SpotPanel() override;

    void rebuildTable();
    [[nodiscard]] QTableView* table() const { return jTable1_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    RegressionBean& regBean_;
    QTableView* jTable1_;
    QStandardItemModel* model_ = nullptr;
    TableSorter* sorter_ = nullptr;
    ExcelAdapter* excel_;
};

} // namespace spotrix
