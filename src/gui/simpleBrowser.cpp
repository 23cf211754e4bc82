/*
 * Shows HTML pages in a text pane and keeps a browsing history as a list of URLs plus a current
 * index. Link clicks and both buttons go through load(), which calls the page loader and turns its
 * exceptions into an error text. The index moves only after a successful load, and checkButtons()
 * then derives the button states from it. The default loader picks local or network reading by URL
 * scheme.
 */
#include "gui/simpleBrowser.h"

#include "model/Errors.h"

#include <QEventLoop>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace spotrix {

namespace {

// 16 shifted left by 20 bits is 16777216 bytes; the limit applies to local and fetched pages
// alike.
constexpr qint64 MaxPageBytes = qint64(16) << 20;
constexpr int PageTimeoutMs = 20000;

QString decodePage(const QByteArray& bytes)
{
    // The decoder is chosen from the encoding the page itself declares; without a usable one the
    // bytes are read as UTF-8.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        return QString::fromUtf8(bytes);
    return decoder.decode(bytes);
}

QString loadLocal(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(("cannot open " + path).toStdString());
    if (file.size() > MaxPageBytes)
        throw IoError(("page too large: " + path).toStdString());
    return decodePage(file.read(MaxPageBytes));
}

QString loadRemote(const QUrl& url)
{
    // Makes an asynchronous request look synchronous: a local event loop runs until the reply
    // finishes, while the slots collect data in this function's variables.
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(PageTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    QByteArray bytes;
    bool tooLarge = false;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [reply, &bytes, &tooLarge] {
        bytes += reply->readAll();
        if (bytes.size() > MaxPageBytes) {
            tooLarge = true;
            // Aborting also makes the reply emit finished, which ends the loop; tooLarge then
            // supplies the reason in place of the generic abort error.
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, so entering the loop then
    // would wait forever.
    if (!reply->isFinished())
        loop.exec();
    // Picks up bytes that arrived after the last readyRead; an oversized page is being discarded,
    // so nothing more is added.
    if (!tooLarge)
        bytes += reply->readAll();
    // Error state and text are copied out before the reply is deleted.
    const bool failed = tooLarge || reply->error() != QNetworkReply::NoError;
    const QString why = tooLarge ? QStringLiteral("page too large") : reply->errorString();
    delete reply;
    if (failed)
        throw IoError(why.toStdString());
    return decodePage(bytes);
}

} // namespace

simpleBrowser::PageLoader simpleBrowser::defaultLoader()
{
    return [](const QUrl& url) -> QString {
        const QString scheme = url.scheme().toLower();
        if (scheme == QLatin1String("file"))
            return loadLocal(url.toLocalFile());
        // Qt opens resources by a path with a leading colon, so qrc:/help/a.html becomes
        // :/help/a.html.
        if (scheme == QLatin1String("qrc"))
            return loadLocal(QLatin1Char(':') + url.path());
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            return loadRemote(url);
        throw IoError(("cannot show " + url.toString()).toStdString());
    };
}

simpleBrowser::simpleBrowser(PageLoader loader, QWidget* parent)
    : QWidget(parent, Qt::Window), loader_(std::move(loader))
{
    jbInit();
}

simpleBrowser::simpleBrowser(const QUrl& url, PageLoader loader, QWidget* parent)
    : simpleBrowser(std::move(loader), parent)
{
    // The first URL enters the history before it is loaded and stays there even if loading fails,
    // so position 0 is valid and relative links have a base.
    urls_.append(url);
    pos_ += 1;
    load(url);
    checkButtons();
}

void simpleBrowser::jbInit()
{
    pane_ = new QTextBrowser(this);
    pane_->setObjectName(QStringLiteral("pane"));
    pane_->setReadOnly(true);
    // Links are followed here, so that the history stays ours.
    pane_->setOpenLinks(false);
    connect(pane_, &QTextBrowser::anchorClicked, this,
            [this](const QUrl& link) { hyperlinkUpdate(link); });

    auto makeButton = [this](const QString& name, const QString& icon, const QString& tip) {
        auto* b = new QToolButton;
        b->setObjectName(name);
        b->setIcon(QIcon(icon));
        b->setContentsMargins(2, 2, 2, 2);
        b->setStyleSheet(QStringLiteral("QToolButton { padding: 2px; }"));
        // Both buttons start disabled, which already fits an empty history; the constructor
        // without a URL never calls checkButtons().
        b->setEnabled(false);
        b->setToolTip(tip);
        return b;
    };
    b_back_ = makeButton(QStringLiteral("b_back"), QStringLiteral(":/icons/back.png"),
                         QStringLiteral("Go back one page"));
    b_forward_ = makeButton(QStringLiteral("b_forward"), QStringLiteral(":/icons/forward.png"),
                            QStringLiteral("Go forward one page"));
    connect(b_back_, &QToolButton::clicked, this, [this] { b_back_actionPerformed(); });
    connect(b_forward_, &QToolButton::clicked, this, [this] { b_forward_actionPerformed(); });

    buttons_ = new QFrame(this);
    buttons_->setFrameShape(QFrame::StyledPanel);
    buttons_->setAutoFillBackground(true);
    QPalette palette = buttons_->palette();
    palette.setColor(QPalette::Window, QColor(255, 203, 203));
    buttons_->setPalette(palette);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(b_back_);
    row->addStretch();
    row->addWidget(b_forward_);

    auto* content = new QVBoxLayout(this);
    content->setSpacing(5);
    content->addWidget(buttons_);
    content->addWidget(pane_, 1);
}

bool simpleBrowser::load(const QUrl& url)
{
    QString html;
    try {
        html = loader_(url);
    } catch (const std::exception&) {
        errorMessage(url);
        return false;
    }
    // The base URL is what relative references inside the page, such as images, are resolved
    // against.
    pane_->document()->setBaseUrl(url);
    pane_->setHtml(html);
    setWindowTitle(url.toString());
    return true;
}

void simpleBrowser::hyperlinkUpdate(const QUrl& link)
{
    // Resolving against the history entry, not the pane, means a failed load does not change the
    // base for later links.
    const QUrl target = pos_ >= 0 ? urls_[pos_].resolved(link) : link;
    if (!load(target))
        return;
    // Following a link drops the forward pages: with A, B, C at position 1, opening D leaves A, B,
    // D at position 2.
    while (urls_.size() > pos_ + 1)
        urls_.removeLast();
    urls_.append(target);
    pos_ += 1;
    checkButtons();
}

void simpleBrowser::b_back_actionPerformed()
{
    if (pos_ != 0 && pos_ > 0 && load(urls_[pos_ - 1]))
        pos_ -= 1;
    checkButtons();
}

void simpleBrowser::b_forward_actionPerformed()
{
    // With an empty history both sides are -1, so urls_ is not indexed.
    if (pos_ != urls_.size() - 1 && load(urls_[pos_ + 1]))
        pos_ += 1;
    checkButtons();
}

void simpleBrowser::checkButtons()
{
    b_back_->setEnabled(pos_ > 0);
    b_forward_->setEnabled(pos_ != urls_.size() - 1);
}

void simpleBrowser::errorMessage(const QUrl& url)
{
    pane_->setPlainText(QStringLiteral("Error opening URL: \"%1\"").arg(url.toString()));
}

} // namespace spotrix
