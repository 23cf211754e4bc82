/*
 * Stands in for the main window with plain in-memory state, so dialogs can be driven without a
 * real one. One CombiList serves as both the visible and the full protein list, and the groups are
 * built on that same list, so a protein passed to add shows up through each of them. Output path,
 * proxy and service address land in public fields that a test can read after the dialog has run.
 * Repaint, import and lock requests do nothing.
 */
#pragma once

#include "io/ProteinImport.h"
#include "model/CombiList.h"
#include "model/GUINETMaster.h"
#include "model/Protein.h"
#include "model/ProteinGroup.h"

#include <QString>

#include <memory>

namespace spotrix::test {

/// A main window stand-in for the gel dialogs: a few proteins on the gel, the last output
/// location and the proxy setting, recorded as the dialogs change them.
class GelDialogMaster : public GUINETMaster {
public:
    GelDialogMaster() : plot_(std::make_shared<CombiList>()), groups_(plot_)
    {
        add(5.0f, 50000.0f);
        add(7.5f, 20000.0f);
    }

    void add(float pI, float mw)
    {
        auto p = std::make_shared<Protein>(QStringLiteral("p"), pI, mw);
        plot_->add(p);
    }

    CombiList& getVisibleProteins() override { return *plot_; }
    ProteinGroup& getGroups() override { return groups_; }
    CombiList& getAllProteins() override { return *plot_; }
    void gelRepaint() override {}
    void fireImport(ProteinImport&, const QString&) override {}
    void fireImport(ProteinImport&) override {}
    void upadateVisibleProteins() override {}
    void showProteinMenu(QWidget*, const QPoint&) override {}
    void setRcOut(const QString& path) override { rcOut = path; }
    void setRcIn(const QString&) override {}
    void setProteinInfo(const ProteinPtr&, bool) override {}
    void lockGUI(bool) override {}
    QString getRcOut() const override { return rcOut; }
    QString getRcIn() const override { return {}; }
    // No widgets exist behind this master, so code that dereferences the list or the frame cannot
    // be run with it.
    QListView* getProteinList() override { return nullptr; }
    QWidget* getFrame() override { return nullptr; }
    void setProxy(const QString& host, int port) override
    {
        proxyHost = host;
        proxyPort = port;
        ++proxyCalls;
    }
    int getProxyPort() const override { return proxyPort; }
    QString getProxy() const override { return proxyHost; }
    void setServiceAddress(const QString& address) override { serviceAddress = address; }
    QString getServiceAddress() const override { return serviceAddress; }

    QString rcOut;
    QString proxyHost;
    int proxyPort = -1;
    // Tells a repeated setProxy with unchanged values from no call at all.
    int proxyCalls = 0;
    QString serviceAddress;

private:
    // Must stay declared before groups_: members are initialised in declaration order, and groups_
    // is constructed from this pointer.
    std::shared_ptr<CombiList> plot_;
    ProteinGroup groups_;
};

} // namespace spotrix::test
