#pragma once

#include "model/CombiList.h"
#include "model/Protein.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace spotrix::test {

/// A protein with the given short name (name, accession and locus tag derived from it).
inline ProteinPtr protein(const QString& shortName, float pI = 7.0f, float massDa = 50000.0f)
{
    auto p = std::make_shared<Protein>(QStringLiteral("protein ") + shortName, pI, massDa);
    p->setShortName(shortName);
    p->setAccNo(QStringLiteral("ACC_") + shortName);
    p->setLocusTag(QStringLiteral("b_") + shortName);
    return p;
}

inline QList<ProteinPtr> proteins(const QStringList& shortNames)
{
    QList<ProteinPtr> out;
    for (const QString& s : shortNames)
        out.append(protein(s));
    return out;
}

} // namespace spotrix::test
