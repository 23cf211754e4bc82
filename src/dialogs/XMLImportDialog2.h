#pragma once

#include "io/ProteinImport.h"
#include "io/XMLImport.h"
#include "io/XMLImportAcceptor.h"
#include "model/CombiList.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace spotrix {

class DesktopMaster;
class GUIMaster;

/// The dialog through which a whole organism enters the program from the web service: it asks
/// the service for the organism list, lets the user choose one organism, signal-peptide
/// correction for an organism group, membrane-helix prediction and whether the proteins form a
/// new group, fetches the organism's proteins, runs the predictions on a worker (the progress
/// bar goes from 0 to twice the protein count) and hands the proteins to the master. The new
/// group's name is asked at Start, so that the import then runs through without waiting for
/// the user.
///
/// The service's address and proxy come from the master when it keeps them (GUINETMaster). The
/// web client and the prediction run report through relays that carry each call to the GUI
/// thread; the callbacks below are GUI-thread calls. After a confirmed Cancel every later
/// result is dropped. Closing the window by its frame only hides it: the import goes on and
/// the proteins still reach the master.
class XMLImportDialog2 : public QDialog, public XMLImportAcceptor, public ProteinImport {
    Q_OBJECT
public:
    static inline const QString selectionMessage = QStringLiteral("Please select an organism...");

    /// Starts the request for the organism list at once. timeoutMs bounds each exchange
    /// without progress.
    XMLImportDialog2(GUIMaster* master, const QString& title, bool modal,
                     int timeoutMs = XMLImport::DefaultTimeoutMs);
    XMLImportDialog2();
    ~XMLImportDialog2() override;

    /// Opens the dialog "Operonix XML-Import" over the main window; it deletes itself once it
    /// has handed the proteins over or has been cancelled.
    static void open(DesktopMaster& master);

    // XMLImportAcceptor
    void setWaiting(bool waiting) override;
    void setProteins(CombiList proteins) override;
    [[nodiscard]] bool isWaiting() const override { return false; }
    [[nodiscard]] QObject* getComponent() const override;
    void showError(const QString& text, const QString& title) override;
    void setSpecies(std::optional<QStringList> organisms) override;
    void setArrayExperiments(QList<ArrayExperiment>) override {}
    // ProteinImport
    [[nodiscard]] QList<ProteinPtr> getList() const override { return Proteins_.proteins(); }

    [[nodiscard]] QProgressBar* getJProgressBar() const { return jProgressBar1_; }
    /// The request page asked, invalid when the master names no usable service.
    [[nodiscard]] QUrl requestPage() const { return url_; }

    void combo_organism_actionPerformed();
    void cb_signal_actionPerformed();
    void jCheckBox1_actionPerformed();
    void b_OK_actionPerformed();
    void b_cancel_actionPerformed();

    struct WebJob;
    struct PredictionJob;

private:
    void jbInit();
    void showBusy(const QString& text);
    void finish();
    [[nodiscard]] int signalPeptideMode() const;

    GUIMaster* master_ = nullptr;
    QUrl url_;
    std::shared_ptr<WebJob> web_;
    std::shared_ptr<PredictionJob> pd_;
    CombiList Proteins_;
    std::optional<QString> groupName_; ///< the new group's, when one is made
    bool featurespredicted_ = false;
    bool cancelled_ = false;
    bool deleteWhenDone_ = false;
    const QStringList options_ = {
        QStringLiteral("Please select an organism group"), QStringLiteral("Gram-positive bacteria"),
        QStringLiteral("Gram-negative bacteria"), QStringLiteral("Eukarya")};

    QComboBox* combo_organism_ = nullptr;
    QLineEdit* tf_number_ = nullptr;
    QProgressBar* jProgressBar1_ = nullptr;
    QCheckBox* cb_signal_ = nullptr;
    QCheckBox* cb_tmh_ = nullptr;
    QCheckBox* cb_group_ = nullptr;
    QComboBox* combo_group_ = nullptr;
    QPushButton* b_OK_ = nullptr;
    QPushButton* b_cancel_ = nullptr;
};

} // namespace spotrix
