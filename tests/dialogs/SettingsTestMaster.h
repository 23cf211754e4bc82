/*
 * Stands in for the main window by answering the ProteinSettingsMaster interface from one
 * in-memory list and a set of public fields. Tests add proteins and set fields before they build a
 * tab, and afterwards read the fields to see what the tab called. Setters keep the last value,
 * while counters and the group list grow with the calls; nothing resets them, so a test that needs
 * fresh counts makes a new object.
 */
#pragma once

#include "dialogs/ProteinSettingsMaster.h"
#include "model/CombiList.h"
#include "model/Protein.h"
#include "model/ProteinGroup.h"

#include <QList>
#include <memory>
#include <optional>

namespace spotrix::test {

/// A main window for the protein-settings tabs: serves a plain protein list and records the
/// colour map, the colour-bar flags, the spot-size calls and the groups asked for.
class SettingsTestMaster final : public ProteinSettingsMaster {
public:
    SettingsTestMaster() : all_(std::make_shared<CombiList>()), groups_(all_) {}

    // Returns the same pointer that went into the list, so a test can go on setting up the protein
    // after it has been added.
    ProteinPtr add(const QString& shortName)
    {
        auto p = std::make_shared<Protein>(shortName, 7.0f, 50000.0f);
        p->setShortName(shortName);
        all_->add(p);
        return p;
    }

    // Visible and complete list are one object here. A hidden protein is therefore still in it and
    // has to be recognised by its own isVisible().
    CombiList& getVisibleProteins() override { return *all_; }
    ProteinGroup& getGroups() override { return groups_; }
    CombiList& getAllProteins() override { return *all_; }
    void gelRepaint() override { ++repaints; }
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}
    void upadateVisibleProteins() override { ++visibleUpdates; }
    void showProteinMenu(QWidget*, const QPoint&) override {}
    void setRcOut(const QString&) override {}
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr&, bool) override {}
    void lockGUI(bool) override {}
    QString getRcOut() const override { return {}; }
    QString getRcIn() const override { return {}; }
    QListView* getProteinList() override { return nullptr; }
    QWidget* getFrame() override { return nullptr; }
    void setProxy(const QString&, int) override {}
    int getProxyPort() const override { return 0; }
    QString getProxy() const override { return {}; }

    void setColorMap(std::optional<ColorMap> m) override { map = std::move(m); }
    void setSignalColorBarEnabled(bool b) override { signalBar = b; }
    void setMembraneColorBarEnabled(bool b) override { membraneBar = b; }
    void setCAIColorBarEnabled(bool b) override { caiBar = b; }
    bool isSignalFunctionsActive() const override { return signalActive; }
    void setArrayDataVisualisation(bool b) override { arrayVis = b; }
    // Counts calls as well as keeping the values, so a repeated call with unchanged values can
    // still be noticed.
    void setSpotSizeVisualisationMethod(short m, short size) override
    {
        method = m;
        baseSize = size;
        ++spotSizeCalls;
    }
    short getSpotSizeVisualisationMethod() const override { return method; }
    short getSpotSizeVisualisationBaseSize() const override { return baseSize; }
    void newGroup(QWidget*, const QList<ProteinPtr>& proteins) override
    {
        // An empty selection is appended too, so the size of newGroups is the number of requests.
        newGroups.append(proteins);
    }

    // Empty until a map is set, which lets a test tell "no map asked for" from any real map.
    std::optional<ColorMap> map;
    bool signalBar = false;
    bool membraneBar = false;
    bool caiBar = false;
    bool signalActive = false;
    bool arrayVis = false;
    short method = 0;
    short baseSize = 5;
    int spotSizeCalls = 0;
    int repaints = 0;
    int visibleUpdates = 0;
    QList<QList<ProteinPtr>> newGroups;

private:
    // Must stay above groups_: members are built in declaration order, and groups_ takes this
    // pointer in its constructor.
    std::shared_ptr<CombiList> all_;
    ProteinGroup groups_;
};

} // namespace spotrix::test
