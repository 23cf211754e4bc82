#pragma once

#include "io/FileType.h"
#include "io/ImportAcceptor.h"
#include "io/ParserListener.h"
#include "io/ProteinImport.h"
#include "model/CombiList.h"

#include <QDialog>
#include <QStringList>

#include <memory>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace spotrix {

class GUIMaster;
class DesktopMaster;
class StandardImporter;

/// The dialog "Protein Import" through which a sequence file enters the program: it shows what
/// the file is (for an EMBL file also its organism and protein count, found by a pre-scan on a
/// worker), lets the user choose codon usage bias, signal peptides for an organism group and
/// membrane helices, and runs the import job. The job's result goes to the master's fireImport
/// with this dialog as the source, and the dialog closes. A job that ends without a result ends
/// the waiting state. Cancelled or closed, the dialog drops a result that arrives later.
/// The job and the pre-scan report through relays that carry each call to the GUI thread;
/// the callbacks below are GUI-thread calls.
class ImportDialog : public QDialog,
                     public ImportAcceptor,
                     public ParserListener,
                     public ProteinImport {
    Q_OBJECT
public:
    ImportDialog(GUIMaster* master, const QString& file, bool modal);
    ImportDialog();
    ~ImportDialog() override;

    /// Opens the dialog for file over the main window, centred on the screen; returns when it
    /// has closed.
    static void open(DesktopMaster& master, const QString& file);

    // ImportAcceptor
    void setWaiting(bool waiting) override;
    void setProteins(CombiList proteins) override;
    [[nodiscard]] bool isWaiting() const override { return iswaiting_; }
    [[nodiscard]] QObject* getComponent() const override;
    void showError(const QString& text, const QString& title) override;
    // ParserListener
    void parsingFinished(bool ok) override;
    // ProteinImport
    [[nodiscard]] QList<ProteinPtr> getList() const override { return proteins_.proteins(); }

    /// The running import job, null before Import and after Cancel or closing.
    [[nodiscard]] StandardImporter* getStandardImporter() const;

    void button_OK_actionPerformed();
    void button_cancel_actionPerformed();
    void cb_spp_actionPerformed();
    void cb_tmhp_actionPerformed();
    void combo_group_actionPerformed();
    void this_windowClosing();

    [[nodiscard]] FileType fileType() const { return type_; }
    /// The chosen signal-peptide group code: 0, 1, 2, or 3 for none.
    [[nodiscard]] int signalPeptideCode() const { return spp_; }
    [[nodiscard]] bool isPreScanning() const;

    [[nodiscard]] QLineEdit* tf_file() const { return tf_file_; }
    [[nodiscard]] QLineEdit* tf_type() const { return tf_type_; }
    [[nodiscard]] QLineEdit* tf_organism() const { return tf_organism_; }
    [[nodiscard]] QLineEdit* tf_content() const { return tf_content_; }
    [[nodiscard]] QComboBox* combo_group() const { return combo_group_; }
    [[nodiscard]] QCheckBox* cb_codonbias() const { return cb_codonbias_; }
    [[nodiscard]] QCheckBox* cb_spp() const { return cb_spp_; }
    [[nodiscard]] QCheckBox* cb_tmhp() const { return cb_tmhp_; }
    [[nodiscard]] QPushButton* button_OK() const { return button_OK_; }
    [[nodiscard]] QPushButton* button_cancel() const { return button_cancel_; }
    [[nodiscard]] QProgressBar* progressBar() const { return jProgressBar1_; }
    [[nodiscard]] QLabel* progressText() const { return progressText_; }

    struct ImportJob;
    struct ScanJob;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void jbInit();
    void initGUI();
    void dropJob(bool stop);
    void showBusy(const QString& text);
    void hideBusy();
    void showPendingErrors();

    GUIMaster* master_ = nullptr;
    QString file_;
    FileType type_ = FileType::Unknown;
    int spp_ = 3;
    std::shared_ptr<ScanJob> scan_;
    std::shared_ptr<ImportJob> job_;
    CombiList proteins_;
    bool iswaiting_ = false;
    QList<std::pair<QString, QString>> pendingErrors_; // text and title
    const QStringList options_ = {
        QStringLiteral("Please select an organism group"), QStringLiteral("Gram-positive bacteria"),
        QStringLiteral("Gram-negative bacteria"), QStringLiteral("Eukarya")};

    QLineEdit* tf_file_ = nullptr;
    QLineEdit* tf_type_ = nullptr;
    QLineEdit* tf_organism_ = nullptr;
    QLineEdit* tf_content_ = nullptr;
    QComboBox* combo_group_ = nullptr;
    QCheckBox* cb_codonbias_ = nullptr;
    QCheckBox* cb_spp_ = nullptr;
    QCheckBox* cb_tmhp_ = nullptr;
    QProgressBar* jProgressBar1_ = nullptr;
    QLabel* progressText_ = nullptr;
    QPushButton* button_OK_ = nullptr;
    QPushButton* button_cancel_ = nullptr;
};

} // namespace spotrix
