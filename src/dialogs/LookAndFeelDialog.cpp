/*
 * Lets the user try out looks on the running program and go back. The constructor records the
 * current look before anything is installed and fills the selector from custom_. OK and Apply
 * install the selected entry, while Cancel reinstalls the recorded one. OK and Cancel also call
 * the unregister callback before the dialog closes.
 */
#include "dialogs/LookAndFeelDialog.h"

#include "dialogs/DesktopMaster.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace spotrix {

LookAndFeelDialog::LookAndFeelDialog(QWidget* frame, const QString& title, bool modal,
                                     const QStringList& installedStyles)
    : QDialog(frame), frame_(frame), defaultLAF_(currentLookAndFeel()),
      custom_(lookAndFeels(installedStyles))
{
    setWindowTitle(title);
    setModal(modal);
    auto* outer = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Select Look & Feel:"), this));
    Selector_ = new QComboBox(this);
    // Row i of the selector stands for custom_[i]; installSelected depends on this, so the box
    // must not be sorted or filtered on its own.
    for (const LookAndFeel& l : custom_)
        Selector_->addItem(l.name);
    Selector_->setCurrentIndex(0);
    row->addWidget(Selector_, 1);
    outer->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(apply);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OK_Button_actionPerformed(); });
    connect(apply, &QPushButton::clicked, this, [this] { Apply_Button_actionPerformed(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel_Button_actionPerformed(); });
    adjustSize();
}

LookAndFeelDialog::LookAndFeelDialog(QWidget* frame, const QString& title, bool modal)
    : LookAndFeelDialog(frame, title, modal, QStyleFactory::keys())
{
}

void LookAndFeelDialog::open(DesktopMaster& master)
{
    auto* dialog = new LookAndFeelDialog(master.getFrame(), QStringLiteral("Look & Feel"), true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Must be set before addDialog, which returns only after the dialog has closed. The callback
    // holds a reference, so the master has to outlive the dialog.
    dialog->setUnregister([&master](QWidget* w) { master.removeDialog(w); });
    master.addDialog(dialog);
}

void LookAndFeelDialog::installSelected()
{
    const int i = Selector_->currentIndex();
    // An empty selector has the index -1; nothing is installed then.
    if (i >= 0 && i < static_cast<int>(custom_.size()))
        installLookAndFeel(custom_[static_cast<std::size_t>(i)].id);
    if (frame_)
        frame_->update();
}

void LookAndFeelDialog::finish()
{
    // Runs before accept(), while the dialog is certainly still alive: with WA_DeleteOnClose,
    // closing leads to its deletion.
    if (unregister_)
        unregister_(this);
    accept();
}

void LookAndFeelDialog::OK_Button_actionPerformed()
{
    installSelected();
    finish();
}

void LookAndFeelDialog::Apply_Button_actionPerformed()
{
    installSelected();
}

void LookAndFeelDialog::Cancel_Button_actionPerformed()
{
    // defaultLAF_ is not changed by Apply, so after applying B and then C in a dialog opened under
    // A, Cancel returns to A.
    installLookAndFeel(defaultLAF_);
    if (frame_)
        frame_->update();
    if (unregister_)
        unregister_(this);
    reject();
}

} // namespace spotrix
