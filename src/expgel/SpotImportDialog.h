#pragma once

#include <QDialog>

class QMenu;
class QStandardItemModel;
class QTableView;

namespace spotrix {

class CombiList;
class ExcelAdapter;
class ProteinGroupElement;
class RegressionBean;

/// "Spot-Import": a pasted table of spot identifiers with their image coordinates (pixels).
/// OK finds, for every row, each protein whose locus tag, accession, short name or name the
/// identifier contains (ignoring case), gives it a landmark at the row's point and puts it in
/// the landmarks group. Rows without a match, or with several, are reported as console lines;
/// a coordinate that is not a number stops the import at that row, keeps the landmarks of the
/// rows before, tells the user and leaves the dialog open. Starts no regression run.
/// GUI thread only.
class SpotImportDialog : public QDialog {
    Q_OBJECT
public:
    SpotImportDialog(QWidget* parent, const CombiList& allProteins, RegressionBean& bean,
                     ProteinGroupElement& landmarks);
    ~SpotImportDialog() override;

    /// "OK": the import.
    void jButton1_actionPerformed();
    [[nodiscard]] QStandardItemModel* tableModel() const { return model_; }

private:
    const CombiList& allProteins_;
    RegressionBean& regBean_;
    ProteinGroupElement& landmarks_;
    QTableView* jTable1_;
    QStandardItemModel* model_;
    ExcelAdapter* excel_;
    QMenu* popup_;
};

} // namespace spotrix
