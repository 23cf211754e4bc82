/*
 * Assembles request documents by joining fixed fragments around escaped values. Each setter
 * replaces the whole text and the mode, so the last one called decides what getXML() and
 * writeXMLToFile() give; before any setter the text is empty.
 */
#include "io/XMLRequest.h"

#include "model/Errors.h"

#include <QSaveFile>

namespace spotrix {

namespace {

// Names and accessions come from files and the network; markup in them must stay text.
QString escaped(const QString& value)
{
    // Ampersand, angle brackets and double quote are replaced: "A&B" becomes "A&amp;B".
    return value.toHtmlEscaped();
}

} // namespace

void XMLRequest::setSpeciesOutput()
{
    XMLoutput_ = XMLheader + XMLspecies + XMLend;
    mode_ = SPECIES;
}

bool XMLRequest::setProteinListOutput(const QString& genome)
{
    // The fragment ends with an open genome_name tag, so the value and its closing tag must follow
    // directly.
    XMLoutput_ =
        XMLheader + XMLproteinlist + escaped(genome) + QStringLiteral("</genome_name>\n") + XMLend;
    mode_ = PROTEINLIST;
    return true;
}

bool XMLRequest::setProteinListOutput(const QString& genome, const QString& experiment)
{
    // The experiment element stands before the job, and this field list also asks for the signal.
    XMLoutput_ = XMLheader + QStringLiteral("<EXPERIMENT>") + escaped(experiment) +
                 QStringLiteral("</EXPERIMENT>") + XMLproteinlistwitharray + escaped(genome) +
                 QStringLiteral("</genome_name>\n") + XMLend;
    mode_ = PROTEINLIST;
    return true;
}

bool XMLRequest::setSingleProtein(const QString& accession)
{
    XMLoutput_ = XMLheader + XMLsingleprotein + escaped(accession) +
                 QStringLiteral("</protein_acc>\n") + XMLend;
    mode_ = PROTEINLIST;
    return true;
}

bool XMLRequest::setSequence(const QString& accession)
{
    // The line feed stands inside the closing tag, which XML allows.
    XMLoutput_ =
        XMLheader + XMLsequence + escaped(accession) + QStringLiteral("</protein_acc\n>") + XMLend;
    // Shares its mode with the list requests, so getXMLMode() cannot tell them apart.
    mode_ = PROTEINLIST;
    return true;
}

void XMLRequest::setArrayExperimentsOutput(const QString& genome)
{
    XMLoutput_ = XMLheader + XMLarrayexperiments + escaped(genome) +
                 QStringLiteral("</genome_name>\n") + XMLend;
    mode_ = ARRAYEXPERIMENTS;
}

void XMLRequest::writeXMLToFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw IoError(("cannot write " + fileName + ": " + file.errorString()).toStdString());
    const QByteArray bytes = XMLoutput_.toUtf8();
    // QSaveFile replaces the target only in commit(), which is skipped after a short write, so a
    // failure leaves an existing file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw IoError(("cannot write " + fileName + ": " + file.errorString()).toStdString());
}

} // namespace spotrix
