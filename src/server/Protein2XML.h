#pragma once

#include <QByteArray>

namespace spotrix::operonixxml {

class SQL;
class XMLRequest;

/// Reads one web-service request document, runs its job against the database and writes the
/// whole answer document in the exchange's XML binding. Holds no state between requests.
class Protein2XML {
public:
    explicit Protein2XML(const SQL& sql) : sql_(sql) {}

    /// The answer document to a request document.
    /// @throws FormatError for a request that cannot be read or asks for an unknown job.
    /// @throws IoError when the database fails.
    [[nodiscard]] QByteArray answer(const QByteArray& requestDocument) const;

    /// The answer document to one request.
    /// @throws FormatError for an unknown job; IoError when the database fails.
    [[nodiscard]] QByteArray executeJob(const XMLRequest& request) const;

private:
    const SQL& sql_;
};

} // namespace spotrix::operonixxml
