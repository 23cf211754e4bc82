#pragma once

#include <QString>

#include <optional>

namespace spotrix::operonixxml {

/// What a web-service request asks for. The numbers travel in the request's "job" attribute.
enum class WebJob : int {
    getSpecies = 1,     ///< the organisms with their protein counts
    getExperiment = 2,  ///< the array experiments
    getProteinList = 3, ///< all proteins of the organism genome_name
    getProteinAcc = 4,  ///< one protein by protein_acc
};

/// The job a request number stands for; nothing for any other number.
[[nodiscard]] std::optional<WebJob> toWebJob(int job);

/// One request to the web service. Text fields that are null are unset and do not travel;
/// job is 0 until set. A plain value, usable on any thread.
class XMLRequest {
public:
    static constexpr int getSpecies = static_cast<int>(WebJob::getSpecies);
    static constexpr int getExperiment = static_cast<int>(WebJob::getExperiment);
    static constexpr int getProteinList = static_cast<int>(WebJob::getProteinList);
    static constexpr int getProteinAcc = static_cast<int>(WebJob::getProteinAcc);

    XMLRequest() = default;

    void setProtein_acc(const QString& accession) { protein_acc_ = accession; }
    void setJob(int job) { job_ = job; }
    void setJob(WebJob job) { job_ = static_cast<int>(job); }
    void setMOXVersion(const QString& version) { MOXVersion_ = version; }
    void setGenome_name(const QString& organism) { genome_name_ = organism; }
    void setExperiment_no(const QString& experiment) { experiment_no_ = experiment; }

    [[nodiscard]] const QString& getProtein_acc() const { return protein_acc_; }
    [[nodiscard]] int getJob() const { return job_; }
    [[nodiscard]] const QString& getMOXVersion() const { return MOXVersion_; }
    [[nodiscard]] const QString& getGenome_name() const { return genome_name_; }
    [[nodiscard]] const QString& getExperiment_no() const { return experiment_no_; }

    friend bool operator==(const XMLRequest&, const XMLRequest&) = default;

private:
    QString MOXVersion_;
    QString experiment_no_;
    QString genome_name_;
    int job_ = 0;
    QString protein_acc_;
};

} // namespace spotrix::operonixxml
