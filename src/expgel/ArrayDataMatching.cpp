#include "expgel/ArrayDataMatching.h"

#include "model/Console.h"

#include <cmath>

namespace spotrix {

namespace {

bool contains(const QString& id, const QString& field)
{
    // Every text contains the empty string, so without the first test a protein lacking a short
    // name would match any row.
    return !field.isEmpty() && id.contains(field, Qt::CaseInsensitive);
}

} // namespace

std::vector<ArrayMatchTarget> arrayMatchTargets(const QList<ProteinPtr>& proteins)
{
    std::vector<ArrayMatchTarget> out;
    out.reserve(size_t(proteins.size()));
    for (const ProteinPtr& p : proteins)
        if (p)
            out.push_back({p, p->getLocusTag(), p->getShortName(), p->getName()});
    return out;
}

ArrayMatchResult matchArrayRows(const QString& key, const QList<ArrayRow>& rows,
                                std::vector<ArrayMatchTarget> targets,
                                const std::function<void(int)>& progress,
                                const std::function<bool()>& cancelled)
{
    ArrayMatchResult result;
    result.key = key;
    for (int i = 0; i < rows.size(); ++i) {
        if (cancelled && cancelled()) {
            result.cancelled = true;
            result.values.clear();
            return result;
        }
        const ArrayRow& row = rows[i];
        auto match = targets.end();
        for (auto t = targets.begin(); t != targets.end(); ++t)
            if (contains(row.id, t->locusTag) || contains(row.id, t->shortName) ||
                contains(row.id, t->name)) {
                match = t;
                break;
            }
        if (match != targets.end()) {
            QString text = row.signal;
            text.replace(QLatin1Char(','), QLatin1Char('.'));
            bool ok = false;
            const float value = text.trimmed().toFloat(&ok);
            // "inf" reads as a number, but no signal range can hold it
            if (!ok || !std::isfinite(value)) {
                // nothing of this table is stored: the import is all or nothing
                result.values.clear();
                result.badRow = i;
                result.badText = row.signal;
                return result;
            }
            result.values.push_back({match->protein, key, value});
            targets.erase(match);
        } else {
            consoleLine(QStringLiteral("Nomatch found for:") + row.id);
            // the empty rows a table starts or ends with are no rows of data
            if (!row.id.trimmed().isEmpty() || !row.signal.trimmed().isEmpty())
                ++result.unmatched;
        }
        if (progress)
            progress(i);
        if (i % 50 == 0)
            consoleLine(QStringLiteral("Processing: ") + QString::number(i));
    }
    return result;
}

} // namespace spotrix
