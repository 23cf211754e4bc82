#pragma once

#include "model/Protein.h"

#include <QList>
#include <QString>

#include <utility>

namespace spotrix::operonixxml {

/// Base of the web-service answers. Message and version are kept for the program's own use;
/// they are not part of the exchanged documents and never travel.
class XMLTransport {
public:
    XMLTransport() = default;
    virtual ~XMLTransport() = default;
    XMLTransport(const XMLTransport&) = default;
    XMLTransport& operator=(const XMLTransport&) = default;
    XMLTransport(XMLTransport&&) noexcept = default;
    XMLTransport& operator=(XMLTransport&&) noexcept = default;

    void setVersion(const QString& version) { version_ = version; }
    void setMessage(const QString& message) { message_ = message; }
    [[nodiscard]] const QString& getVersion() const { return version_; }
    [[nodiscard]] const QString& getMessage() const { return message_; }

private:
    QString message_;
    QString version_;
};

/// One organism of the organism list and the number of its proteins.
struct OrganismEntry {
    QString organism;
    int proteinNumber = 0;
    friend bool operator==(const OrganismEntry&, const OrganismEntry&) = default;
};

/// The organism list: a table from organism name to protein count. Each name appears once (a
/// repeated name replaces the count of the first one, keeping its place); entries keep the
/// order in which they were first given.
class XMLOrganismTransport : public XMLTransport {
public:
    void setOrganismList(const QList<OrganismEntry>& entries);
    [[nodiscard]] const QList<OrganismEntry>& getOrganismList() const { return organisms_; }
    /// Adds or replaces one entry.
    void put(const QString& organism, int proteinNumber);

private:
    QList<OrganismEntry> organisms_;
};

/// All proteins of one organism, in the server's order.
class XMLProteinListTransport : public XMLTransport {
public:
    void setProteinList(QList<ProteinPtr> proteins) { proteins_ = std::move(proteins); }
    [[nodiscard]] const QList<ProteinPtr>& getProteinList() const { return proteins_; }

private:
    QList<ProteinPtr> proteins_;
};

/// The array experiments, each carried as a protein record.
class XMLExperimentTransport : public XMLTransport {
public:
    void setExperimentList(QList<ProteinPtr> proteins) { proteins_ = std::move(proteins); }
    [[nodiscard]] const QList<ProteinPtr>& getExperimentList() const { return proteins_; }

private:
    QList<ProteinPtr> proteins_;
};

/// One protein; a default record until one is set.
class XMLProteinTransport : public XMLTransport {
public:
    XMLProteinTransport() : protein_(std::make_shared<Protein>()) {}
    void setProtein(ProteinPtr protein) { protein_ = std::move(protein); }
    [[nodiscard]] const ProteinPtr& getProtein() const { return protein_; }

private:
    ProteinPtr protein_;
};

} // namespace spotrix::operonixxml
