/*
 * Lets the user edit the proxy and the web-service address, starting from the master's values. The
 * page writes nothing back: its getters report what the fields hold, and nullopt from the port or
 * address getter tells the caller that the entry is unusable. The proxy check box governs both the
 * enabled state of the proxy fields and what their getters return.
 */
#include "dialogs/NetworkSettings.h"

#include "dialogs/FieldNumbers.h"
#include "io/XMLImport.h"
#include "model/GUINETMaster.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace spotrix {

NetworkSettings::NetworkSettings(GUINETMaster* master, QWidget* parent)
    : QWidget(parent), master_(master)
{
    auto* grid = new QGridLayout(this);
    cb_useproxy_ = new QCheckBox(QStringLiteral("use proxy-server"), this);
    jLabel1_ = new QLabel(QStringLiteral("Proxy-server:"), this);
    tf_proxy_ = new QLineEdit(QString::fromLatin1(PlaceholderHost), this);
    tf_proxy_->setMinimumWidth(200);
    jLabel2_ = new QLabel(QStringLiteral("Port:"), this);
    tf_port_ = new QLineEdit(this);
    // Each 0 in the mask admits a digit without requiring one, so shorter ports can be typed.
    tf_port_->setInputMask(QStringLiteral("0000"));
    tf_port_->setText(QStringLiteral("8080"));
    grid->addWidget(cb_useproxy_, 0, 0, 1, 2);
    grid->addWidget(jLabel1_, 1, 0);
    grid->addWidget(tf_proxy_, 1, 1);
    grid->addWidget(jLabel2_, 2, 0);
    grid->addWidget(tf_port_, 2, 1, Qt::AlignLeft);
    tf_service_ = new QLineEdit(this);
    tf_service_->setObjectName(QStringLiteral("tf_service"));
    tf_service_->setPlaceholderText(QStringLiteral("http://127.0.0.1:8080"));
    if (master_)
        tf_service_->setText(master_->getServiceAddress());
    grid->addWidget(new QLabel(QStringLiteral("Web service:"), this), 3, 0);
    grid->addWidget(tf_service_, 3, 1);
    grid->setRowStretch(4, 1);
    setProxyEnabled(false);

    if (master_ && !master_->getProxy().isEmpty()) {
        tf_proxy_->setText(master_->getProxy());
        tf_port_->setText(QString::number(master_->getProxyPort()));
        // The check box is not connected yet, so setting it below would not enable the fields;
        // this call does.
        setProxyEnabled(true);
        cb_useproxy_->setChecked(true);
    }
    connect(cb_useproxy_, &QCheckBox::toggled, this, [this](bool b) { setProxyEnabled(b); });
}

void NetworkSettings::setProxyEnabled(bool b)
{
    jLabel1_->setEnabled(b);
    tf_proxy_->setEnabled(b);
    jLabel2_->setEnabled(b);
    tf_port_->setEnabled(b);
}

std::optional<QString> NetworkSettings::getProxy() const
{
    // Here nullopt means that no proxy is wanted, while getProxyPort says the same with -1 and
    // keeps nullopt for a bad number.
    if (!cb_useproxy_->isChecked())
        return std::nullopt;
    return tf_proxy_->text();
}

std::optional<int> NetworkSettings::getProxyPort() const
{
    if (!cb_useproxy_->isChecked())
        return -1;
    QString port = tf_port_->text();
    // Blanks can stand for unfilled mask positions and would get in the way of parsing.
    port.remove(u' ');
    return parseFieldInt(port);
}

std::optional<QString> NetworkSettings::getServiceAddress() const
{
    const QString address = tf_service_->text().trimmed();
    // An empty field is a valid answer, so it is let through before the address test.
    if (address.isEmpty() || XMLImport::requestPageUrl(address))
        return address;
    return std::nullopt;
}

} // namespace spotrix
