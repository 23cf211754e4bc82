#pragma once

#include "gui/ColorMap.h"
#include "model/GUIMaster.h"

#include <QList>
#include <optional>

class QWidget;

namespace spotrix {

class ProteinGel;

/// What the "Protein Settings" tabs need from the main window beyond GUIMaster: the gel's
/// colour map and colour bars, the spot-size visualisation and new groups. GUI thread only.
class ProteinSettingsMaster : public GUIMaster {
public:
    virtual void setColorMap(std::optional<ColorMap> map) = 0;
    virtual void setSignalColorBarEnabled(bool b) = 0;
    virtual void setMembraneColorBarEnabled(bool b) = 0;
    virtual void setCAIColorBarEnabled(bool b) = 0;
    [[nodiscard]] virtual bool isSignalFunctionsActive() const = 0;
    virtual void setArrayDataVisualisation(bool b) = 0;
    virtual void setSpotSizeVisualisationMethod(short method, short baseSize) = 0;
    [[nodiscard]] virtual short getSpotSizeVisualisationMethod() const = 0;
    [[nodiscard]] virtual short getSpotSizeVisualisationBaseSize() const = 0;
    /// Asks the user for a name (over parent) and makes a group of the proteins.
    virtual void newGroup(QWidget* parent, const QList<ProteinPtr>& proteins) = 0;
};

/// The main window seen through ProteinSettingsMaster; the window must outlive it.
class ProteinGelSettingsMaster final : public ProteinSettingsMaster {
public:
    explicit ProteinGelSettingsMaster(ProteinGel& gel) : gel_(gel) {}

    CombiList& getVisibleProteins() override;
    ProteinGroup& getGroups() override;
    CombiList& getAllProteins() override;
    void gelRepaint() override;
    void fireImport(ProteinImport& source, const QString& groupName) override;
    void fireImport(ProteinImport& source) override;
    void upadateVisibleProteins() override;
    void showProteinMenu(QWidget* source, const QPoint& pos) override;
    void setRcOut(const QString& path) override;
    void setRcIn(const QString& dir) override;
    void setProteinInfo(const ProteinPtr& p, bool flag) override;
    void lockGUI(bool busy) override;
    [[nodiscard]] QString getRcOut() const override;
    [[nodiscard]] QString getRcIn() const override;
    [[nodiscard]] QListView* getProteinList() override;
    [[nodiscard]] QWidget* getFrame() override;

    void setColorMap(std::optional<ColorMap> map) override;
    void setSignalColorBarEnabled(bool b) override;
    void setMembraneColorBarEnabled(bool b) override;
    void setCAIColorBarEnabled(bool b) override;
    [[nodiscard]] bool isSignalFunctionsActive() const override;
    void setArrayDataVisualisation(bool b) override;
    void setSpotSizeVisualisationMethod(short method, short baseSize) override;
    [[nodiscard]] short getSpotSizeVisualisationMethod() const override;
    [[nodiscard]] short getSpotSizeVisualisationBaseSize() const override;
    void newGroup(QWidget* parent, const QList<ProteinPtr>& proteins) override;

private:
    ProteinGel& gel_;
};

} // namespace spotrix
