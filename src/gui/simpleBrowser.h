#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QTextBrowser;
class QToolButton;
class QFrame;

namespace spotrix {

/// The program's own small page viewer: an HTML view with a history of the pages followed and
/// back and forward buttons. Pages load through a page loader (file, Qt resource, http and
/// https by default). GUI thread only.
///
/// After every completed navigation -1 <= position() < history().size(); back is enabled
/// exactly when position() != 0, forward exactly when position() != history().size() - 1.
class simpleBrowser : public QWidget {
public:
    /// Returns the HTML text of a page. @throws IoError when it cannot be loaded.
    using PageLoader = std::function<QString(const QUrl&)>;

    explicit simpleBrowser(PageLoader loader = defaultLoader(), QWidget* parent = nullptr);
    /// Opens url as the first page.
    explicit simpleBrowser(const QUrl& url, PageLoader loader = defaultLoader(),
                           QWidget* parent = nullptr);

    /// Follows an activated link (relative links against the current page).
    void hyperlinkUpdate(const QUrl& link);
    void b_back_actionPerformed();
    void b_forward_actionPerformed();

    [[nodiscard]] const QList<QUrl>& history() const { return urls_; }
    [[nodiscard]] int position() const { return pos_; }

    /// Reads local files and resources directly and fetches http and https pages (20 s
    /// time-out, 16 MiB at most).
    [[nodiscard]] static PageLoader defaultLoader();

private:
    void jbInit();
    /// Shows the page; false (with the error text shown) when it cannot be loaded.
    bool load(const QUrl& url);
    void checkButtons();
    void errorMessage(const QUrl& url);

    PageLoader loader_;
    QTextBrowser* pane_ = nullptr;
    QList<QUrl> urls_;
    int pos_ = -1;
    QFrame* buttons_ = nullptr;
    QToolButton* b_back_ = nullptr;
    QToolButton* b_forward_ = nullptr;
};

} // namespace spotrix
