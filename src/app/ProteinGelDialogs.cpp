// The main window's commands that open the dialogs and secondary windows.

#include "app/ProteinGel.h"

#include "dialogs/CreateGroupDialog.h"
#include "dialogs/Export_Dialog.h"
#include "dialogs/LookAndFeelDialog.h"
#include "dialogs/ProteinInfoDialog.h"
#include "dialogs/ProteinSettingDialog.h"
#include "dialogs/Settings_Dialog.h"
#include "expgel/ArrayDataImportDialog.h"
#include "expgel/ArrayDataPanel.h"
#include "gui/PrintableGelPanel.h"
#include "gui/Prompter.h"

#include <QScreen>

namespace spotrix {

// The selected proteins are copied into a list of their own and moved into the dialog, so it works
// on the rows selected when the command ran; selecting other rows later does not reach it.
void ProteinGel::Menu_group_actionPerformed()
{
    CombiList selected;
    for (const ProteinPtr& p : selectedProteins())
        selected.add(p);
    auto* dialog = new CreateGroupDialog(this, std::move(selected));
    addDialog(dialog);
}

void ProteinGel::Menu_info_actionPerformed()
{
    const QList<ProteinPtr> selected = selectedProteins();
    if (!selected.isEmpty())
        showProteinInfoWindow(selected.first());
}

void ProteinGel::showProteinInfoWindow(const ProteinPtr& p)
{
    // A null protein must be turned away here because the dialog's title is taken through p.
    if (!p)
        return;
    auto* dialog = new ProteinInfoDialog(this, p->getShortName(), false, p);
    // This has to stand before addDialog, which shows the dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    addDialog(dialog);
}

void ProteinGel::Menu_Export_actionPerformed()
{
    Export_Dialog::open(*this, gel_panel_);
}

void ProteinGel::Menu_Settings_Gel_actionPerformed()
{
    Settings_Dialog::open(*this, gel_panel_);
}

void ProteinGel::Menu_lookandfeel_actionPerformed()
{
    LookAndFeelDialog::open(*this);
}

void ProteinGel::showProteinSettings(int tab)
{
    // the one protein settings dialog is kept and shown again on the tab asked for
    if (!sDialog_) {
        // The QPointer is null before the first use and again if the dialog was destroyed, so a
        // new one is made in both cases. The array-data panel is set only then, once per dialog.
        sDialog_ = new ProteinSettingDialog(QStringLiteral("Protein Settings"), false, this, this);
        sDialog_->setArrayDataPanel(new ArrayDataPanel(*this));
    }
    sDialog_->setActivePanel(tab);
    // The size must be settled for the chosen tab before the move, which centres with it: a 600 by
    // 400 dialog on a 1920 by 1080 screen goes to 660, 340.
    sDialog_->adjustSize();
    const QScreen* screen = this->screen();
    const QSize area = screen ? screen->size() : QSize(800, 600);
    sDialog_->move(area.width() / 2 - sDialog_->width() / 2,
                   area.height() / 2 - sDialog_->height() / 2);
    sDialog_->show();
    sDialog_->raise();
}

void ProteinGel::Menu_Tools_Membrane_actionPerformed()
{
    showProteinSettings(ProteinSettingDialog::MEMBRANE);
}

void ProteinGel::Menu_Tools_Signal_actionPerformed()
{
    showProteinSettings(ProteinSettingDialog::SIGNAL);
}

void ProteinGel::Menu_Codon_actionPerformed()
{
    showProteinSettings(ProteinSettingDialog::CAI);
}

void ProteinGel::Menu_Array_actionPerformed()
{
    // made once and kept, so that the pasted tables are there at the next opening
    if (!arrayDialog_) {
        prompter().message(
            this, QStringLiteral("<html><b>Attention:</b> This feature is in beta stage !</html>"),
            QStringLiteral("Message"), Prompter::Kind::Information);
        arrayDialog_ = new ArrayDataImportDialog(*this, QStringLiteral("Array-Data Import"), true);
    }
    addDialog(arrayDialog_);
}

} // namespace spotrix
