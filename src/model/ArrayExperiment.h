#pragma once

#include <QString>

namespace spotrix {

/// Number, name and comment of one array (microarray) experiment, as offered in the
/// experiment combo boxes. All three are null strings after the default constructor.
class ArrayExperiment {
public:
    ArrayExperiment() = default;
    ArrayExperiment(QString no, QString name, QString comment)
        : no_(std::move(no)), name_(std::move(name)), comment_(std::move(comment))
    {
    }

    void setNo(const QString& no) { no_ = no; }
    void setName(const QString& name) { name_ = name; }
    void setComment(const QString& comment) { comment_ = comment; }
    [[nodiscard]] const QString& getNo() const { return no_; }
    [[nodiscard]] const QString& getName() const { return name_; }
    [[nodiscard]] const QString& getComment() const { return comment_; }

    /// The text shown in combo boxes: the experiment number.
    [[nodiscard]] QString toString() const { return no_; }

    friend bool operator==(const ArrayExperiment&, const ArrayExperiment&) = default;

private:
    QString no_;
    QString name_;
    QString comment_;
};

} // namespace spotrix
