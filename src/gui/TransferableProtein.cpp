/*
 * Offers a drag under a single MIME name, while the proteins themselves stay in the object and are
 * reached by casting it back with from().
 */
#include "gui/TransferableProtein.h"

namespace spotrix {

const QString TransferableProtein::PROTEIN_FLAVOR =
    QStringLiteral("application/x-spotrix-protein");

TransferableProtein::TransferableProtein(QList<ProteinPtr> proteins)
    : proteins_(std::move(proteins))
{
}

TransferableProtein::TransferableProtein(const ProteinPtr& protein)
    : TransferableProtein(QList<ProteinPtr>{protein})
{
}

QStringList TransferableProtein::formats() const
{
    return {PROTEIN_FLAVOR};
}

bool TransferableProtein::hasFormat(const QString& mimeType) const
{
    return mimeType == PROTEIN_FLAVOR;
}

// Null when data is null or is some other kind of QMimeData.
const TransferableProtein* TransferableProtein::from(const QMimeData* data)
{
    return qobject_cast<const TransferableProtein*>(data);
}

} // namespace spotrix
