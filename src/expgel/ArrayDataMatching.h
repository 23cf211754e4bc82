#pragma once

#include "model/Protein.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace spotrix {

/// The fields a pasted identifier is matched against, copied from a protein on the GUI
/// thread so that matching can run on a worker without reading shared records.
struct ArrayMatchTarget {
    ProteinPtr protein;
    QString locusTag;
    QString shortName;
    QString name;
};

/// One pasted row: an identifier and its signal text.
struct ArrayRow {
    QString id;
    QString signal;
};

/// A signal to store: protein, experiment key, value.
struct ArraySignal {
    ProteinPtr protein;
    QString key;
    float value = 0;
};

/// What matching one experiment's table gives: the signals to store (one per matched row) and
/// the number of rows with an identifier that matched no protein, or, when a signal text is not
/// a number, the failing row (0-based) and nothing to store.
struct ArrayMatchResult {
    QString key;
    std::vector<ArraySignal> values;
    int unmatched = 0;
    std::optional<int> badRow;
    QString badText;
    bool cancelled = false;
};

[[nodiscard]] std::vector<ArrayMatchTarget> arrayMatchTargets(const QList<ProteinPtr>& proteins);

/// Matches each row to the first protein, in the given order and not matched by an earlier
/// row, whose locus tag, short name or name (tested in that order, skipping empty fields) the
/// identifier contains, ignoring case; parses the signal with ',' read as '.'. Rows without a
/// match are written as console lines "Nomatch found for:" + id, and every 50th row as
/// "Processing: " + row. progress, when given, hears the row number; cancelled, when it answers
/// true, ends the matching as cancelled. Safe on a worker: reads only its arguments.
[[nodiscard]] ArrayMatchResult matchArrayRows(const QString& key, const QList<ArrayRow>& rows,
                                              std::vector<ArrayMatchTarget> targets,
                                              const std::function<void(int)>& progress = {},
                                              const std::function<bool()>& cancelled = {});

} // namespace spotrix
