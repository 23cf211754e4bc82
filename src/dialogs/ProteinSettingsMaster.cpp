/*
 * Adapter that lets the settings tabs work against an abstract master while the gel window does
 * the work. Every method hands its arguments to the method of the same name on gel_ and returns
 * the result as it comes, with no checks, caching or state changes of its own. Behaviour therefore
 * has to be changed in the gel window, and a new call in the interface needs a matching forwarder
 * here.
 */
#include "dialogs/ProteinSettingsMaster.h"

#include "gui/ProteinGel.h"

namespace spotrix {

// The reference goes straight through, so a caller that changes the list changes the one the gel
// returned, not a copy.
CombiList& ProteinGelSettingsMaster::getVisibleProteins()
{
    return gel_.getVisibleProteins();
}
ProteinGroup& ProteinGelSettingsMaster::getGroups()
{
    return gel_.getGroups();
}
CombiList& ProteinGelSettingsMaster::getAllProteins()
{
    return gel_.getAllProteins();
}
void ProteinGelSettingsMaster::gelRepaint()
{
    gel_.gelRepaint();
}
void ProteinGelSettingsMaster::fireImport(ProteinImport& source, const QString& groupName)
{
    gel_.fireImport(source, groupName);
}
void ProteinGelSettingsMaster::fireImport(ProteinImport& source)
{
    gel_.fireImport(source);
}
// SignalDialog::Ok_Apply calls this under the same spelling, so a rename has to cover the
// interface, the gel and the callers together.
void ProteinGelSettingsMaster::upadateVisibleProteins()
{
    gel_.upadateVisibleProteins();
}
void ProteinGelSettingsMaster::showProteinMenu(QWidget* source, const QPoint& pos)
{
    gel_.showProteinMenu(source, pos);
}
void ProteinGelSettingsMaster::setRcOut(const QString& path)
{
    gel_.setRcOut(path);
}
void ProteinGelSettingsMaster::setRcIn(const QString& dir)
{
    gel_.setRcIn(dir);
}
void ProteinGelSettingsMaster::setProteinInfo(const ProteinPtr& p, bool flag)
{
    gel_.setProteinInfo(p, flag);
}
void ProteinGelSettingsMaster::lockGUI(bool busy)
{
    gel_.lockGUI(busy);
}
QString ProteinGelSettingsMaster::getRcOut() const
{
    return gel_.getRcOut();
}
QString ProteinGelSettingsMaster::getRcIn() const
{
    return gel_.getRcIn();
}
QListView* ProteinGelSettingsMaster::getProteinList()
{
    return gel_.getProteinList();
}
QWidget* ProteinGelSettingsMaster::getFrame()
{
    return gel_.getFrame();
}

void ProteinGelSettingsMaster::setColorMap(std::optional<ColorMap> map)
{
    // The map arrives by value and is moved on to spare a second copy; an empty optional is passed
    // on as empty.
    gel_.setColorMap(std::move(map));
}
void ProteinGelSettingsMaster::setSignalColorBarEnabled(bool b)
{
    gel_.setSignalColorBarEnabled(b);
}
void ProteinGelSettingsMaster::setMembraneColorBarEnabled(bool b)
{
    gel_.setMembraneColorBarEnabled(b);
}
void ProteinGelSettingsMaster::setCAIColorBarEnabled(bool b)
{
    gel_.setCAIColorBarEnabled(b);
}
// SignalDialog reads this while it is being built, to preset its range box.
bool ProteinGelSettingsMaster::isSignalFunctionsActive() const
{
    return gel_.isSignalFunctionsActive();
}
void ProteinGelSettingsMaster::setArrayDataVisualisation(bool b)
{
    gel_.setArrayDataVisualisation(b);
}
void ProteinGelSettingsMaster::setSpotSizeVisualisationMethod(short method, short baseSize)
{
    gel_.setSpotSizeVisualisationMethod(method, baseSize);
}
short ProteinGelSettingsMaster::getSpotSizeVisualisationMethod() const
{
    return gel_.getSpotSizeVisualisationMethod();
}
short ProteinGelSettingsMaster::getSpotSizeVisualisationBaseSize() const
{
    return gel_.getSpotSizeVisualisationBaseSize();
}
void ProteinGelSettingsMaster::newGroup(QWidget* parent, const QList<ProteinPtr>& proteins)
{
    gel_.newGroup(parent, proteins);
}

} // namespace spotrix
