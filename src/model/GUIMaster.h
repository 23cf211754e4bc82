#pragma once

#include "model/Protein.h"
#include "model/simpleMaster.h"

#include <QPoint>
#include <QString>

class QListView;
class QWidget;

namespace spotrix {

/// The window services that dialogs need from their master: directories, busy state, the
/// protein information panel and context menu, the protein list and the parent frame.
/// GUI thread only.
class GUIMaster : public simpleMaster {
public:
    /// Recomputes the plotted proteins from the visible groups.
    virtual void upadateVisibleProteins() = 0;
    /// Shows the protein context menu at pos in source's coordinates.
    virtual void showProteinMenu(QWidget* source, const QPoint& pos) = 0;
    /// The last output location (a directory, or the last file saved); empty = none.
    virtual void setRcOut(const QString& path) = 0;
    /// The last input directory; empty = none.
    virtual void setRcIn(const QString& dir) = 0;
    /// Shows p (null empties the fields) in the information panel; flag is not used.
    virtual void setProteinInfo(const ProteinPtr& p, bool flag) = 0;
    /// Counts a job in (true) or out (false); the wait cursor shows while any job runs.
    virtual void lockGUI(bool busy) = 0;
    [[nodiscard]] virtual QString getRcOut() const = 0;
    [[nodiscard]] virtual QString getRcIn() const = 0;
    /// The main protein list (its model is the sorted view of the plotted proteins).
    [[nodiscard]] virtual QListView* getProteinList() = 0;
    /// The parent for dialogs.
    [[nodiscard]] virtual QWidget* getFrame() = 0;
};

} // namespace spotrix
