#pragma once

#include "model/Protein.h"

#include <QList>
#include <QMimeData>

namespace spotrix {

/// The proteins of a drag between protein lists. Only drags that start in this program carry
/// them: a drop site accepts the data when it is a TransferableProtein object, never from bytes.
class TransferableProtein final : public QMimeData {
    Q_OBJECT
public:
    /// The type name the data is offered under ("MOX-Protein Type" for people).
    static const QString PROTEIN_FLAVOR;

    explicit TransferableProtein(QList<ProteinPtr> proteins);
    explicit TransferableProtein(const ProteinPtr& protein);

    [[nodiscard]] QStringList formats() const override;
    [[nodiscard]] bool hasFormat(const QString& mimeType) const override;
    /// The dragged proteins in order.
    [[nodiscard]] QList<ProteinPtr> getProteins() const { return proteins_; }

    /// The proteins of data when it is a drag of this program; nullopt otherwise.
    [[nodiscard]] static const TransferableProtein* from(const QMimeData* data);

private:
    QList<ProteinPtr> proteins_;
};

} // namespace spotrix
