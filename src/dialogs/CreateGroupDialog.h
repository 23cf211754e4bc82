#pragma once

#include "model/CombiList.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace spotrix {

class DragDropProtList;
class DesktopMaster;
class extJList;

/// The dialog "New group": the user assembles the proteins of a new group, starting from the
/// proteins given (those selected in the main window), adds proteins of the whole proteome by
/// name, short name or accession typed or pasted as a list with a delimiter (taken as literal
/// text; blanks after each delimiter are ignored), removes entries, and creates the group in
/// the master under the entered name. Not modal; Create, Cancel and closing unregister the
/// dialog from the master and delete it. GUI thread only.
class CreateGroupDialog : public QDialog {
    Q_OBJECT
public:
    CreateGroupDialog(DesktopMaster* master, CombiList proteins);
    ~CreateGroupDialog() override;

    /// The pieces of text between the delimiters, each without the blanks that follow a
    /// delimiter; empty pieces are left out.
    [[nodiscard]] static QStringList splitNames(const QString& text, const QString& delimiter);

    void Button_add_actionPerformed();
    void Button_remove_actionPerformed();
    void Button_OK_actionPerformed();
    void Button_Cancel_actionPerformed();
    void this_windowClosing();

    /// The proteins that will form the group.
    [[nodiscard]] const CombiList& proteins() const { return proteins_; }

    [[nodiscard]] QLineEdit* tf_groupname() const { return tf_groupname_; }
    [[nodiscard]] QPlainTextEdit* tp_proteins() const { return tp_proteins_; }
    [[nodiscard]] QLineEdit* tf_delimiter() const { return tf_delimiter_; }
    [[nodiscard]] QCheckBox* cb_casesensitive() const { return cb_casesensitive_; }
    [[nodiscard]] DragDropProtList* proteinList() const { return list_; }
    [[nodiscard]] QPushButton* Button_add() const { return Button_add_; }
    [[nodiscard]] QPushButton* Button_remove() const { return Button_remove_; }
    [[nodiscard]] QPushButton* Button_OK() const { return Button_OK_; }
    [[nodiscard]] QPushButton* Button_Cancel() const { return Button_Cancel_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void jbInit();
    void finish();

    DesktopMaster* master_;
    CombiList proteins_;
    bool finished_ = false;

    QLineEdit* tf_groupname_ = nullptr;
    QPlainTextEdit* tp_proteins_ = nullptr;
    QLineEdit* tf_delimiter_ = nullptr;
    QCheckBox* cb_casesensitive_ = nullptr;
    extJList* ejl_group_prot_ = nullptr;
    DragDropProtList* list_ = nullptr;
    QPushButton* Button_add_ = nullptr;
    QPushButton* Button_remove_ = nullptr;
    QPushButton* Button_OK_ = nullptr;
    QPushButton* Button_Cancel_ = nullptr;
};

} // namespace spotrix
