#include "server/SQL.h"

#include "model/Console.h"
#include "model/Errors.h"
#include "model/Protein.h"

#include <QLocale>

#include <pqxx/pqxx>

#include <memory>

namespace spotrix::operonixxml {

namespace {

// The joins from an organism to the sequences of its proteins. Rows are ordered so that the
// "last row wins" rule of the single-protein query gives the same protein every time.
constexpr const char* ProteinJoins =
    " FROM genome"
    " JOIN protein ON protein.genome_no = genome.genome_no"
    " JOIN protein_state ON protein_state.protein_no = protein.protein_no"
    " JOIN polypeptide2protein_state"
    "   ON polypeptide2protein_state.protein_state_no = protein_state.protein_state_no"
    " JOIN polypeptide ON polypeptide.polypeptide_no = polypeptide2protein_state.polypeptide_no";
// All three keys are needed: one protein can have several states and one state several
// polypeptides, and SQL leaves the order of rows with equal keys open.
constexpr const char* ProteinOrder =
    " ORDER BY protein.protein_no, protein_state.protein_state_no, polypeptide.polypeptide_no";

QString text(const pqxx::field& f)
{
    // A missing text reads as an empty one.
    if (f.is_null())
        return QString("");
    return QString::fromUtf8(f.c_str(), static_cast<qsizetype>(f.size()));
}

std::string parameter(const QString& value)
{
    // libpq passes parameters as C strings: a NUL would silently cut the value short and could
    // match another row.
    if (value.contains(QChar(u'\0')))
        throw FormatError("request: a text value holds a NUL character");
    return value.toStdString();
}

// A database value the answer cannot use is as much a failure as a query that failed.
template <typename Read> void readRows(Read&& read)
{
    // Covers the conversion only; callers run the query before this, so errors from the pool keep
    // their own type. The half-filled result is a local of the caller and is dropped when this
    // throws.
    try {
        read();
    } catch (const std::exception& e) {
        throw IoError(std::string("database: ") + e.what());
    }
}

// Catches here so that one sequence Protein refuses does not reach readRows, which would fail the
// whole answer; the protein stays in the result and the console gets a line.
void setSequence(Protein& p, const pqxx::field& f)
{
    try {
        p.setAAsequence(text(f));
    } catch (const std::exception&) {
        consoleLine(QStringLiteral("Error writing aasequence!!!"));
    }
}

} // namespace

SQL::SQL(std::string connection, DatabaseSettings settings)
    : health_(settings.watchHealth ? std::make_shared<DatabaseHealth>(connection) : nullptr),
      pool_(std::make_shared<ConnectionPool>(
          std::move(connection), settings,
          health_ ? std::function<bool()>([h = health_.get()] { return h->answering(); })
                  : std::function<bool()>()))
{
}

bool SQL::reachable() const
{
    if (health_)
        return health_->answering();
    try {
        return pool_->query("select 1").size() == 1;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::string> SQL::writeAccess() const
{
    const pqxx::result rows = pool_->query(
        "SELECT current_user, r.rolsuper, r.rolcreaterole, r.rolcreatedb,"
        " (SELECT string_agg(n.nspname || '.' || c.relname, ', ' ORDER BY n.nspname, c.relname)"
        "    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        "   WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')"
        "     AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'"
        "     AND has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE')),"
        " (SELECT string_agg(n.nspname, ', ' ORDER BY n.nspname) FROM pg_namespace n"
        "   WHERE n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'"
        "     AND has_schema_privilege(n.oid, 'CREATE')),"
        // a grant on single columns is writing too
        " (SELECT string_agg(n.nspname || '.' || c.relname, ', ' ORDER BY n.nspname, c.relname)"
        "    FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        "   WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f')"
        "     AND n.nspname <> 'information_schema' AND n.nspname NOT LIKE 'pg\\_%'"
        "     AND has_any_column_privilege(c.oid, 'INSERT, UPDATE')),"
        " current_database(),"
        " has_database_privilege(current_database(), 'CREATE'),"
        // temporary tables are objects the role creates, whatever they hold
        " has_database_privilege(current_database(), 'TEMPORARY')"
        " FROM pg_roles r WHERE r.rolname = current_user");
    if (rows.size() != 1)
        throw IoError("database: the connected role is not listed in pg_roles");
    const pqxx::row row = rows[0];
    const std::string role = "the database role \"" + std::string(row[0].c_str()) + "\"";
    if (row[1].as<bool>())
        return role + " is a superuser";
    if (row[2].as<bool>() || row[3].as<bool>())
        return role + " may create roles or databases";
    if (!row[4].is_null())
        return role + " can write to " + row[4].c_str();
    if (!row[5].is_null())
        return role + " can create objects in schema " + row[5].c_str();
    if (!row[6].is_null())
        return role + " can write to columns of " + row[6].c_str();
    const std::string database = "database \"" + std::string(row[7].c_str()) + "\"";
    if (row[8].as<bool>())
        return role + " can create schemas in " + database;
    if (row[9].as<bool>())
        return role + " can create temporary tables in " + database +
               " (REVOKE TEMPORARY ON DATABASE ... FROM PUBLIC)";
    return std::nullopt;
}

XMLOrganismTransport SQL::getXMLOrganism() const
{
    XMLOrganismTransport answer;
    const pqxx::result rows =
        pool_->query("select genome_name, protein_number from genome order by genome_name");
    readRows([&] {
        for (const pqxx::row& row : rows) {
            const QString organism = text(row[0]);
            bool ok = false;
            // The count is read as text: " 42 " gives 42, while null arrives as an empty text,
            // fails and is sent as 0. The C locale keeps the result independent of the machine's
            // settings.
            const int count = QLocale::c().toInt(text(row[1]).trimmed(), &ok);
            if (!ok)
                consoleLine(QStringLiteral("database: organism \"%1\" has no readable protein "
                                           "count; 0 is sent")
                                .arg(organism));
            answer.put(organism, ok ? count : 0);
        }
    });
    return answer;
}

XMLExperimentTransport SQL::getXMLExperiment(const QString& experiment_no) const
{
    Q_UNUSED(experiment_no); // the database holds no experiments to choose from
    (void)pool_->query("select null from gene");
    // The result is empty whatever the query returned, but since the query did run, a database
    // failure still throws instead of looking like an empty list.
    return XMLExperimentTransport();
}

// Yields one entry per row, so a protein with two stored sequences appears twice under the same
// accession. An organism that matches no row gives an empty list.
XMLProteinListTransport SQL::getXMLProteinList(const QString& genome_name) const
{
    const std::string organism = parameter(genome_name);
    const std::string query =
        std::string("SELECT protein.short_name, protein.protein_name, protein.protein_acc,"
                    " polypeptide.sequence") +
        ProteinJoins +
        " WHERE genome.genome_name = $1"
        " AND polypeptide.sequence IS NOT NULL AND polypeptide.sequence <> ''" +
        ProteinOrder;
    QList<ProteinPtr> proteins;
    const pqxx::result rows = pool_->query(query, organism);
    readRows([&] {
        for (const pqxx::row& row : rows) {
            // The list holds pointers, so each row needs its own object; a shared one would make
            // all entries show the last row.
            auto p = std::make_shared<Protein>();
            p->setShortName(text(row[0]));
            p->setName(text(row[1]));
            p->setAccNo(text(row[2]));
            p->setOrganism(genome_name);
            setSequence(*p, row[3]);
            p->setDataSource(Protein::DATABASE_OPERONIX);
            proteins.append(std::move(p));
        }
    });
    XMLProteinListTransport answer;
    answer.setProteinList(std::move(proteins));
    return answer;
}

// Every row writes to the same object, which is how the last one wins. Unlike the list query this
// one does not filter on the sequence, so a protein whose sequence is null still gets its names
// and organism.
XMLProteinTransport SQL::getXMLProtein(const QString& protein_acc) const
{
    const std::string accession = parameter(protein_acc);
    const std::string query =
        std::string("SELECT protein.short_name, protein.protein_name, genome.genome_name,"
                    " polypeptide.sequence") +
        ProteinJoins + " WHERE protein.protein_acc = $1" + ProteinOrder;
    auto p = std::make_shared<Protein>();
    const pqxx::result rows = pool_->query(query, accession);
    readRows([&] {
        for (const pqxx::row& row : rows) {
            p->setShortName(text(row[0]));
            p->setName(text(row[1]));
            p->setOrganism(text(row[2]));
            // Set inside the loop, so a search without a match does not echo the requested
            // accession as if it had been found.
            p->setAccNo(protein_acc);
            setSequence(*p, row[3]);
            p->setDataSource(Protein::DATABASE_OPERONIX);
        }
    });
    XMLProteinTransport answer;
    answer.setProtein(std::move(p));
    return answer;
}

} // namespace spotrix::operonixxml
