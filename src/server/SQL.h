#pragma once

#include "io/operonixxml/XMLTransport.h"
#include "server/ConnectionPool.h"
#include "server/DatabaseHealth.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

namespace spotrix::operonixxml {

/// The request handler's access to the regulation database. Queries run on connections of a
/// bounded pool (see ConnectionPool), so one object may serve any number of threads.
///
/// The connection comes from libpq's own settings (PGHOST, PGPORT, PGUSER, PGDATABASE, a
/// service file, the password file); the program keeps no host, user or password of its own.
/// Request values reach the database only as bound parameters.
///
/// Every query either returns the whole answer or throws: a partial list is never returned.
/// @throws IoError when the database cannot be reached or a query fails.
/// @throws FormatError for a request value the database cannot take as text (a NUL character).
class SQL {
public:
    /// connection: extra libpq connection options, empty for libpq's own settings alone.
    explicit SQL(std::string connection = {}, DatabaseSettings settings = {});

    /// Whether the database answers a trivial query; with watchHealth set, what the watcher
    /// last found, without waiting.
    [[nodiscard]] bool reachable() const;
    /// What the connected role may do beyond reading (superuser, writing to a table or to
    /// columns of one, creating objects, schemas or temporary tables), as a sentence; nothing
    /// when it can only read.
    /// @throws IoError when the database cannot be asked.
    [[nodiscard]] std::optional<std::string> writeAccess() const;

    /// Every organism with its protein count, in the database's name order.
    [[nodiscard]] XMLOrganismTransport getXMLOrganism() const;
    /// The array experiments: always an empty list (the database has none to offer).
    [[nodiscard]] XMLExperimentTransport getXMLExperiment(const QString& experiment_no) const;
    /// Every protein of the organism with a stored sequence, in the database's order.
    [[nodiscard]] XMLProteinListTransport getXMLProteinList(const QString& genome_name) const;
    /// The protein with that accession; the default record when there is none. When the
    /// accession has several stored sequences, the last one wins.
    [[nodiscard]] XMLProteinTransport getXMLProtein(const QString& protein_acc) const;

private:
    std::shared_ptr<DatabaseHealth> health_; // before the pool, which asks it
    std::shared_ptr<ConnectionPool> pool_;
};

} // namespace spotrix::operonixxml
