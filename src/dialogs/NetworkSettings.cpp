#include "dialogs/NetworkSettings.h"

#include "dialogs/FieldNumbers.h"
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
    tf_port_->setInputMask(QStringLiteral("0000"));
    tf_port_->setText(QStringLiteral("8080"));
    grid->addWidget(cb_useproxy_, 0, 0, 1, 2);
    grid->addWidget(jLabel1_, 1, 0);
    grid->addWidget(tf_proxy_, 1, 1);
    grid->addWidget(jLabel2_, 2, 0);
    grid->addWidget(tf_port_, 2, 1, Qt::AlignLeft);
    grid->setRowStretch(3, 1);
    setProxyEnabled(false);

    if (master_ && !master_->getProxy().isEmpty()) {
        tf_proxy_->setText(master_->getProxy());
        tf_port_->setText(QString::number(master_->getProxyPort()));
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
    if (!cb_useproxy_->isChecked())
        return std::nullopt;
    return tf_proxy_->text();
}

std::optional<int> NetworkSettings::getProxyPort() const
{
    if (!cb_useproxy_->isChecked())
        return -1;
    QString port = tf_port_->text();
    port.remove(u' ');
    return parseFieldInt(port);
}

} // namespace spotrix
