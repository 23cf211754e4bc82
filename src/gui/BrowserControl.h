#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace spotrix {

/// Opens web pages and local HTML files in the desktop's web browser, and in the program's own
/// page viewer (simpleBrowser) when the desktop cannot open them. Only http, https and file
/// addresses are opened; the address is handed over whole, never as a command line.
/// GUI thread only.
class BrowserControl {
public:
    /// Hands an address to the desktop; false when it could not be opened there.
    using Opener = std::function<bool(const QUrl&)>;

    [[nodiscard]] static bool isWindowsPlatform();

    /// Opens the address; a malformed or foreign one writes the console line
    /// Bad URL:"<address>" and opens nothing. Reports nothing to the caller.
    static void displayURL(const QString& url);
    static void displayURL(const QUrl& url);

    /// Percent-encodes a value that is inserted into the path or query of an address.
    [[nodiscard]] static QString encodeValue(const QString& value);
    /// True for well-formed http and https addresses with a host and for file addresses.
    [[nodiscard]] static bool isAcceptable(const QUrl& url);

    /// Replaces the desktop opener (the default is the desktop's URL handler) and returns the
    /// previous one; tests install one that records instead of starting a browser.
    static Opener setOpener(Opener opener);
};

} // namespace spotrix
