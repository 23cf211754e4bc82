#pragma once

#include "gel/GelSetting.h"

#include <QString>

#include <optional>

class QIODevice;

namespace spotrix {

/// The user's settings kept between runs in the XML file "mox.conf" in the working directory:
/// the gel settings, the last input and output directories, the chosen style name and the address
/// of the web service (the base address its request page lies under). Every
/// value may be absent; an absent value is left out of the file. The file is UTF-8 XML; it is
/// read without DTDs or entities and replaced atomically when written.
/// Plain value; the file operations are for one thread at a time.
class ProteinGelSettings {
public:
    static inline const QString config_file = QStringLiteral("mox.conf");

    ProteinGelSettings() = default;
    ProteinGelSettings(QString rcin, QString rcout, GelSetting gelsetting);

    /// Writes "mox.conf" in the working directory. Failures go to the console.
    [[nodiscard]] bool writeXML() const;
    /// Writes the settings to path, replacing the old file only once the new one is complete.
    [[nodiscard]] bool writeXML(const QString& path) const;
    /// Writes the XML document to device. @throws IoError when the device fails.
    void write(QIODevice& device) const;

    /// Reads "mox.conf" from the working directory; absent (with a console line) when it is
    /// missing, unreadable or not a settings document.
    [[nodiscard]] static std::optional<ProteinGelSettings> readXML();
    [[nodiscard]] static std::optional<ProteinGelSettings> readXML(const QString& path);
    /// @throws IoError when the device fails, FormatError for a document that is not a well-formed
    /// settings document (other root, DTD, bad attribute value, more than 1 MiB).
    [[nodiscard]] static ProteinGelSettings read(QIODevice& device);

    void setRcout(std::optional<QString> s) { rcout_ = std::move(s); }
    void setRcin(std::optional<QString> s) { rcin_ = std::move(s); }
    void setLaf(std::optional<QString> s) { laf_ = std::move(s); }
    void setGelsetting(std::optional<GelSetting> g) { gelsetting_ = std::move(g); }
    void setService(std::optional<QString> s) { service_ = std::move(s); }
    [[nodiscard]] const std::optional<QString>& getRcout() const { return rcout_; }
    [[nodiscard]] const std::optional<QString>& getRcin() const { return rcin_; }
    [[nodiscard]] const std::optional<QString>& getLaf() const { return laf_; }
    [[nodiscard]] const std::optional<GelSetting>& getGelsetting() const { return gelsetting_; }
    [[nodiscard]] const std::optional<QString>& getService() const { return service_; }

private:
    std::optional<QString> rcin_;
    std::optional<QString> rcout_;
    std::optional<GelSetting> gelsetting_;
    std::optional<QString> laf_;
    std::optional<QString> service_;
};

} // namespace spotrix
