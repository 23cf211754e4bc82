/*
 * Implements DesktopMaster with one CombiList behind both the visible and the full protein list,
 * and a ProteinGroup built on that same list. Tests fill the list through add(), hand the object
 * to the code under test, and afterwards read the public fields that the experiment setters and
 * gelRepaint() write. The remaining overrides ignore their arguments or return fixed values.
 */
#pragma once

#include "dialogs/DesktopMaster.h"
#include "model/CombiList.h"
#include "model/Protein.h"
#include "model/ProteinGroup.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

namespace spotrix::test {

/// A main window for the array-data dialog and tab: serves a protein list and records the
/// display settings and repaints asked for.
class ArrayTestMaster final : public DesktopMaster {
public:
    // The group takes all_, so the list has to exist first. Members are initialised in declaration
    // order, not in the order written here.
    ArrayTestMaster() : all_(std::make_shared<CombiList>()), groups_(all_) {}

    // Sets the locus tag before the protein enters the list, so the list receives it complete. The
    // returned pointer shares ownership with the list, which lets a test compare identity.
    ProteinPtr add(const QString& name, const QString& shortName, const QString& locus)
    {
        auto p = std::make_shared<Protein>(name, shortName, QString(), QString(), 6.0f, 30000.0f, 0,
                                           QString());
        p->setLocusTag(locus);
        all_->add(p);
        return p;
    }

    CombiList& getVisibleProteins() override { return *all_; }
    ProteinGroup& getGroups() override { return groups_; }
    CombiList& getAllProteins() override { return *all_; }
    void gelRepaint() override { ++repaints; }
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}
    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget*, const QPoint&) override {}
    void setRcOut(const QString&) override {}
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr&, bool) override {}
    void lockGUI(bool) override {}
    QString getRcOut() const override { return {}; }
    QString getRcIn() const override { return {}; }
    // Null here and in getFrame(): code under test that dereferences either one cannot be run with
    // this class.
    QListView* getProteinList() override { return nullptr; }
    QWidget* getFrame() override { return nullptr; }
    void setProxy(const QString&, int) override {}
    int getProxyPort() const override { return 0; }
    QString getProxy() const override { return {}; }
    void setColorMap(std::optional<ColorMap>) override {}
    void setSignalColorBarEnabled(bool) override {}
    void setMembraneColorBarEnabled(bool) override {}
    void setCAIColorBarEnabled(bool) override {}
    bool isSignalFunctionsActive() const override { return false; }
    void setArrayDataVisualisation(bool) override {}
    void setSpotSizeVisualisationMethod(short, short) override {}
    short getSpotSizeVisualisationMethod() const override { return 0; }
    short getSpotSizeVisualisationBaseSize() const override { return 5; }
    void newGroup(QWidget*, const QList<ProteinPtr>&) override {}
    void addDialog(QWidget*) override {}
    void removeDialog(QWidget*) override {}
    void newGroup(const QString&, const QList<ProteinPtr>&) override {}
    void setArrayExperiment1Parameter(const QColor& c, float t) override
    {
        colour1 = c;
        opacity1 = t;
    }
    void setArrayExperiment2Parameter(const QColor& c, float t) override
    {
        colour2 = c;
        opacity2 = t;
    }
    void setArrayExperiment1Enabled(bool b) override { enabled1 = b; }
    void setArrayExperiment2Enabled(bool b) override { enabled2 = b; }

    int repaints = 0;
    QColor colour1, colour2;
    // -1 lies outside the 0 to 1 opacity range, so a setter that was not called can be told from
    // one that passed 0.
    float opacity1 = -1, opacity2 = -1;
    // Empty until the setter is called, which keeps "not called" apart from "switched off".
    std::optional<bool> enabled1, enabled2;

private:
    // Must stay declared above groups_, whose initialiser reads it.
    std::shared_ptr<CombiList> all_;
    ProteinGroup groups_;
};

} // namespace spotrix::test
