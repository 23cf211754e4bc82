#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace spotrix {

/// The correlation line at the bottom of the experimental-gel window: the label
/// "Correlation: Γ (pI/MW):" and a read-only field with the two correlations. During a
/// regression run the field makes room for a progress widget. GUI thread only.
class Statusbar : public QWidget {
    Q_OBJECT
public:
    explicit Statusbar(QWidget* parent = nullptr);

    void setCorrelations(const QString& text);
    [[nodiscard]] QString correlations() const;
    /// Removes the label, the field and any progress widget from the bar.
    void clear();
    /// Shows the label on the left and the field in the centre again.
    void correlationMode();
    /// Shows w in the centre (the bar takes it as a child; clear() and correlationMode()
    /// hide it again).
    void setCentre(QWidget* w);

private:
    QHBoxLayout* layout_;
    QLabel* status_label_;
    QLineEdit* correlations_;
    QPointer<QWidget> centre_;
};

} // namespace spotrix
