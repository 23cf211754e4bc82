#pragma once

#include <QString>

namespace spotrix {

/// The request texts of the older web-service exchange: small hand-written XML documents sent
/// uncompressed. Values put into a request are XML-escaped. Not to be confused with the request
/// of the current exchange (operonixxml::XMLRequest). A plain value.
class XMLRequest {
public:
    static constexpr int SPECIES = 1;
    static constexpr int ARRAYEXPERIMENTS = 2;
    static constexpr int PROTEINLIST = 3;

    static inline const QString XMLheader =
        QStringLiteral("<?xml version=\"1.0\"?>\n<MOXRequest version=\"1.0\" >\n");
    static inline const QString XMLend = QStringLiteral("</MOXRequest>");
    static inline const QString XMLspecies = QStringLiteral("<job>getSpecies</job>\n");
    static inline const QString XMLproteinlist = QStringLiteral(
        "<job>ProteinList</job>\n<fields>polypeptide.polypeptide_acc, polypeptide.short_name, "
        "polypeptide.polypeptide_name, polypeptide.hmm_pos, polypeptide.hmm_prob, "
        "polypeptide.number_tmhelices, sequence</fields>\n<genome_name>");
    static inline const QString XMLproteinlistwitharray = QStringLiteral(
        "<job>ProteinList</job>\n<fields>polypeptide.polypeptide_acc, polypeptide.short_name, "
        "polypeptide.polypeptide_name, polypeptide.hmm_pos, polypeptide.hmm_prob, "
        "polypeptide.number_tmhelices, sequence, genomics_raw_data.signal</fields>\n<genome_name>");
    static inline const QString XMLsingleprotein = QStringLiteral(
        "<job>Sequence</job>\n<fields>protein_acc,protein.short_name,protein.protein_name, "
        "polypeptide.pi_calc, polypeptide.mass_calc</fields>\n<protein_acc>");
    static inline const QString XMLsequence =
        QStringLiteral("<job>Sequence</job>\n<fields>protein_acc,sequence</fields>\n<protein_acc>");
    static inline const QString XMLarrayexperiments =
        QStringLiteral("<job>getArrayExperiments</job>\n<genome_name>");

    XMLRequest() : XMLRequest(PROTEINLIST) {}
    explicit XMLRequest(int mode) : mode_(mode) {}

    void setSpeciesOutput();
    bool setProteinListOutput(const QString& genome);
    bool setProteinListOutput(const QString& genome, const QString& experiment);
    bool setSingleProtein(const QString& accession);
    bool setSequence(const QString& accession);
    void setArrayExperimentsOutput(const QString& genome);

    [[nodiscard]] const QString& getXML() const { return XMLoutput_; }
    [[nodiscard]] int getXMLMode() const { return mode_; }
    /// Writes the request built last as UTF-8 text. @throws IoError when writing fails.
    void writeXMLToFile(const QString& fileName) const;

private:
    int mode_;
    QString XMLoutput_;
};

} // namespace spotrix
