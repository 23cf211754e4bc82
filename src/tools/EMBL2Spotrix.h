#pragma once

#include "gel/ColorMap.h"
#include "io/ImportAcceptor.h"
#include "model/CombiList.h"
#include "model/ProteinGroup.h"
#include "model/simpleMaster.h"

#include <QString>
#include <QStringList>

#include <optional>

class QPainter;
class QTextStream;

namespace spotrix {

/// The gel-image batch renderer: reads one EMBL file with the import job (signal peptides for
/// the organism's group, helices on request), paints the simulated gel with its axes and colour
/// bar into an off-screen image, writes it as PNG, keeps one summary line per organism in an
/// optional summary file and stores the proteins with three groups as a project file beside the
/// image. In batch mode the output files are named after the organism, and a run over a further
/// file of the same organism adds its proteins to the stored project.
///
/// It is its own master (for the gel painting) and import acceptor. Everything runs on the
/// calling thread except the project writer, which is joined before saveGel() returns.
/// Messages go to standard output, read and write errors to standard error.
class EMBL2Spotrix : public simpleMaster, public ImportAcceptor {
public:
    EMBL2Spotrix();
    EMBL2Spotrix(QString emblin, QString gelout, bool spp, bool tmh, int width, int height);
    EMBL2Spotrix(QString emblin, QString gelout, bool spp, bool tmh, int width, int height,
                 double ph1, double ph2, double mw1, double mw2);
    ~EMBL2Spotrix() override;

    /// The command line (without the program name): returns the exit status, 0 on success, 1
    /// when the run failed, -1 for a usage error (the usage text then goes to out).
    static int main(const QStringList& args, QTextStream& out);
    /// The usage text.
    [[nodiscard]] static QString usage();

    /// The run: file test, organism analysis, import, rendering and writing. Returns the exit
    /// status (0 or 1).
    int saveGel();
    /// Renders and writes everything for the imported proteins.
    void setProteins(CombiList list) override;
    /// Paints the whole picture (width x height) into g.
    void paintGel(QPainter& g);

    void setLog(const QString& path) { log_ = path; }
    [[nodiscard]] const std::optional<QString>& getLog() const { return log_; }
    void setBatchMode(bool b) { batchMode_ = b; }
    [[nodiscard]] bool isBatchMode() const { return batchMode_; }
    /// The image file written by the last run (its final name).
    [[nodiscard]] const QString& getGelout() const { return gelout_; }

    // ---- master services for the gel painting
    CombiList& getVisibleProteins() override { return proteins_; }
    CombiList& getAllProteins() override { return proteins_; }
    /// No groups.
    ProteinGroup& getGroups() override { return noGroups_; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}

    // ---- import acceptor
    void setWaiting(bool) override {}
    [[nodiscard]] bool isWaiting() const override { return false; }
    /// No window.
    [[nodiscard]] QObject* getComponent() const override { return nullptr; }
    /// One line on standard error; the run has failed and writes nothing.
    void showError(const QString& text, const QString& title) override;

    /// The file-name stem for an organism: a white-space character directly before "/" and
    /// then every "/", "\\" and NUL become "_"; an empty or dots-only name becomes
    /// "unknown organism". A stem too long for a file name (over MaxStemBytes in UTF-8) is cut
    /// and ends in "~" and 16 hexadecimal digits of a hash of the whole stem, so that two
    /// long names stay apart and one organism always gets the same name.
    [[nodiscard]] static QString fileStem(const std::optional<QString>& organism);
    /// Leaves room for ".<number>.png" and a temporary ending within 255 bytes.
    static constexpr qsizetype MaxStemBytes = 200;
    /// The summary line of an organism: name ("|" replaced by "_"), protein count, proteins
    /// with helices, largest helix count, proteins with a cleavage probability of 0.5 or more,
    /// and a line feed.
    [[nodiscard]] static QString summaryLine(const QString& organism, const CombiList& proteins);

private:
    bool writeSummary();
    bool writeProject(const QString& path);
    void fail(const QString& message);

    QString emblin_;
    QString gelout_;
    int width_ = 0;
    int height_ = 0;
    std::optional<QString> organism_;
    int gram_ = -1;
    float ph1_ = 3.0f;
    float ph2_ = 10.0f;
    float mw1_ = 2000.0f;
    float mw2_ = 250000.0f;
    ColorMap map_{QStringLiteral("bgr"), 10};
    CombiList proteins_;
    std::optional<QString> log_;
    bool tmh_ = false;
    bool spp_ = true;
    bool batchMode_ = false;
    bool savemox_ = true;

    ProteinGroup noGroups_{std::make_shared<CombiList>()};
    bool imported_ = false;
    bool failed_ = false;
};

} // namespace spotrix
