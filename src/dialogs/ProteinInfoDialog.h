#pragma once

#include "model/Protein.h"

#include <QDialog>
#include <QString>
#include <QUrl>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

namespace spotrix {

/// The web hosts the information window links to. Deployment settings: they are read from the
/// application settings (group "databases") and may be replaced at run time. A host may carry
/// its scheme ("https://host"); a bare host name means http.
struct ProteinDatabaseHosts {
    /// The protein knowledge base (search and entry pages).
    QString knowledgeBase;
    /// The organism database of the web service (entry pages).
    QString serviceDatabase;
    /// The protein sequence database (protein viewer).
    QString sequenceDatabase;
    /// The web service's host (its request page "/MOXRequest.jsp").
    QString serviceHost;

    /// The hosts in use: the ones set last, else those of the application settings.
    [[nodiscard]] static ProteinDatabaseHosts current();
    static void setCurrent(const ProteinDatabaseHosts& hosts);
};

/// Shows the data of one protein: names, organism, pI and MW, the predictions and the
/// sequence, with the predicted signal peptide in red. The sequence can be edited and pI/MW
/// recalculated from it; "Database Info" opens the protein's database entry in the browser.
/// GUI thread only.
class ProteinInfoDialog : public QDialog {
    Q_OBJECT
public:
    ProteinInfoDialog(QWidget* owner, const QString& title, bool modal, ProteinPtr protein);

    /// Fills every field and the sequence pane from p.
    void setProteinInfo(const ProteinPtr& p);

    /// The address "Database Info" opens for p with the given hosts; invalid when the host
    /// needed is not configured.
    [[nodiscard]] static QUrl databaseUrl(const Protein& p, const ProteinDatabaseHosts& hosts);

    void close_button_actionPerformed();
    void calciep_button_actionPerformed();
    void Operonix_button_actionPerformed();

    [[nodiscard]] const ProteinPtr& getProtein() const { return protein_; }

private:
    void jbInit();
    void fetchMissingSequence();

    ProteinPtr protein_;
    QLineEdit* pinfo_name = nullptr;
    QLineEdit* pinfo_shortname = nullptr;
    QLineEdit* pinfo_organism = nullptr;
    QLineEdit* pinfo_iep = nullptr;
    QLineEdit* pinfo_mass = nullptr;
    QLineEdit* pinfo_tmhelices = nullptr;
    QLineEdit* pinfo_clpos = nullptr;
    QLineEdit* pinfo_clprob = nullptr;
    QLineEdit* pinfo_ciep = nullptr;
    QLineEdit* pinfo_cmass = nullptr;
    QTextEdit* sequence = nullptr;
    QPushButton* close_button = nullptr;
    QPushButton* calciep_button = nullptr;
    QPushButton* Operonix_button = nullptr;
};

} // namespace spotrix
