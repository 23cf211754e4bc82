/*
 * Plays the application behind a gel, keeping one protein list and storing or counting the calls a
 * test wants to inspect. Proteins enter through add() and are read back through the list
 * accessors, while repaint, import, menu and info calls leave their traces in public counters and
 * last-value fields. The remaining overrides do nothing or return empty values.
 */
#pragma once

#include "io/ProteinImport.h"
#include "model/CombiList.h"
#include "model/GUIMaster.h"
#include "model/Protein.h"
#include "model/ProteinGroup.h"

#include <QList>
#include <QListView>
#include <QString>

#include <memory>
#include <optional>

namespace spotrix::test {

/// A master for gel tests: serves a plain protein list as the visible proteins and records
/// what the gel and its mouse handling ask of it.
class GelTestMaster : public GUIMaster {
public:
    GelTestMaster() : plot_(std::make_shared<CombiList>()), groups_(plot_) {}

    // Visibility is not filtered here: a protein hidden after add() stays in the list, so the gel
    // itself has to skip it. The returned pointer lets a test change the protein between two
    // paints.
    ProteinPtr add(float pI, float mw, const QString& shortName = QStringLiteral("p"))
    {
        auto p = std::make_shared<Protein>(shortName, pI, mw);
        p->setShortName(shortName);
        plot_->add(p);
        return p;
    }

    CombiList& getVisibleProteins() override { return *plot_; }
    ProteinGroup& getGroups() override { return groups_; }
    CombiList& getAllProteins() override { return *plot_; }
    void gelRepaint() override { ++repaints; }
    void fireImport(ProteinImport& source, const QString& groupName) override
    {
        imported.append(source.getList());
        importGroupNames.append(groupName);
        ++imports;
    }
    // Leaves importGroupNames alone, so after mixed calls its indices no longer match those of
    // imported.
    void fireImport(ProteinImport& source) override
    {
        imported.append(source.getList());
        ++imports;
    }

    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget*, const QPoint& pos) override { menuAt = pos; ++menus; }
    void setRcOut(const QString&) override {}
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr& p, bool) override
    {
        shown = p;
        ++infoCalls;
    }
    void lockGUI(bool) override {}
    QString getRcOut() const override { return {}; }
    QString getRcIn() const override { return {}; }
    QListView* getProteinList() override { return list; }
    QWidget* getFrame() override { return nullptr; }

    int repaints = 0;
    int imports = 0;
    QList<QList<ProteinPtr>> imported;
    QStringList importGroupNames;
    int menus = 0;
    QPoint menuAt;
    ProteinPtr shown;
    int infoCalls = 0;
    QListView* list = nullptr;

private:
    // Must stay declared before groups_, which is constructed from it.
    std::shared_ptr<CombiList> plot_;
    ProteinGroup groups_;
};

} // namespace spotrix::test
