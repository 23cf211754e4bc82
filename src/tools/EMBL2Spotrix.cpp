/*
 * Draws the proteins of an EMBL file as a virtual gel, pH against molecular weight, and writes the
 * picture, a project file and, if a log is set, a summary line. main parses the arguments and
 * calls saveGel, which runs an importer on this object; the importer reports back through
 * showError and setProteins, and setProteins does the drawing and writing. failed_ and imported_
 * carry the outcome back to saveGel, which makes the exit code from them. In batch mode the files
 * are named after the organism, and an earlier project of the same name is merged in.
 */
#include "tools/EMBL2Spotrix.h"

#include "gel/Axis.h"
#include "gel/ColorBarPainter.h"
#include "gel/GelSetting.h"
#include "gel/GelView.h"
#include "io/BinaryLoad.h"
#include "io/BinarySave.h"
#include "io/EMBLAnalyzer.h"
#include "io/StandardImporter.h"
#include "model/Console.h"
#include "model/extProtein.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace spotrix {

namespace {

constexpr QRgb GelRgb = 0xFFECE9B2; // RGB 236, 233, 178
const QString UnknownOrganism = QStringLiteral("unknown organism");

QTextStream& standardOutput()
{
    static QTextStream out(stdout);
    return out;
}

/// A decimal number of the command line; none for anything else (or a non-finite value).
std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

/// Runs paint with g moved to the region's origin and clipped to it.
template <class F> void inRegion(QPainter& g, const QRect& region, F paint)
{
    // save and restore keep the shift and the clip from leaking into later drawing. The clip is
    // set after the translation, so its rectangle is in the region's own coordinates.
    g.save();
    g.translate(region.topLeft());
    g.setClipRect(QRect(QPoint(0, 0), region.size()));
    paint();
    g.restore();
}

} // namespace

EMBL2Spotrix::EMBL2Spotrix() = default;

EMBL2Spotrix::EMBL2Spotrix(QString emblin, QString gelout, bool spp, bool tmh, int width,
                           int height)
    : emblin_(std::move(emblin)), gelout_(std::move(gelout)), width_(width), height_(height),
      tmh_(tmh), spp_(spp)
{
}

EMBL2Spotrix::EMBL2Spotrix(QString emblin, QString gelout, bool spp, bool tmh, int width,
                           int height, double ph1, double ph2, double mw1, double mw2)
    : EMBL2Spotrix(std::move(emblin), std::move(gelout), spp, tmh, width, height)
{
    ph1_ = static_cast<float>(ph1);
    ph2_ = static_cast<float>(ph2);
    mw1_ = static_cast<float>(mw1);
    mw2_ = static_cast<float>(mw2);
}

EMBL2Spotrix::~EMBL2Spotrix() = default;

QString EMBL2Spotrix::usage()
{
    return QStringLiteral(
        "USAGE: EMBL2Spotrix [-p ph1 ph2] [-m mw1 mw2] [-t] embl-file image-file\n\n"
        "ph1,ph2\t\tpH-range of virtual gel [optional]\n"
        "mw1,mw2\t\tmolecular weight range of virtual gel [optional]\n"
        "-t\t\tenables transmembrane helices prediction [optional]\n"
        "embl-file\t\tEMBL-file or genome review as input data\n"
        "image-file\t\tresulting gel image will be saved here (.png will be extended to the "
        "filename)\n\n");
}

// args must not contain the program name, since its first element is already taken as an option or
// a file. A third file argument names the summary file. Returns -1 after a usage error, otherwise
// the 0 or 1 of saveGel.
int EMBL2Spotrix::main(const QStringList& args, QTextStream& out)
{
    double ph1 = 3.0, ph2 = 14.0, mw1 = 2000.0, mw2 = 300000.0;
    bool tmh = false;
    QStringList positional;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("-p") || a == QLatin1String("-m")) {
            // A missing value and an unreadable one both become nullopt, so "-p 4" at the end of
            // the line and "-p 4 x" end alike with the usage text.
            const std::optional<double> v1 =
                i + 1 < args.size() ? parseNumber(args.at(i + 1)) : std::nullopt;
            const std::optional<double> v2 =
                i + 2 < args.size() ? parseNumber(args.at(i + 2)) : std::nullopt;
            if (!v1 || !v2) {
                out << usage();
                out.flush();
                return -1;
            }
            (a == QLatin1String("-p") ? ph1 : mw1) = *v1;
            (a == QLatin1String("-p") ? ph2 : mw2) = *v2;
            // Skips the two values; the loop's own increment then moves past the option.
            i += 2;
        } else if (a == QLatin1String("-t")) {
            tmh = true;
        } else {
            if (positional.size() >= 3)
                out << usage(); // the extra argument is not used; parsing goes on
            else
                positional << a;
        }
    }
    if (positional.size() < 2) {
        out << usage();
        out.flush();
        return -1;
    }
    out.flush();
    EMBL2Spotrix renderer(positional.at(0), positional.at(1), true, tmh, 640, 480, ph1, ph2, mw1,
                          mw2);
    if (positional.size() > 2)
        renderer.setLog(positional.at(2));
    // In batch mode only the folder of the image argument is used: for out/x.png the picture
    // becomes out/ plus the organism's name plus .png.
    renderer.setBatchMode(true);
    return renderer.saveGel();
}

void EMBL2Spotrix::showError(const QString& text, const QString& title)
{
    // a read that failed part-way leaves a partial list: nothing is drawn or stored from it
    consoleLine(title + QStringLiteral(": ") + text);
    failed_ = true;
}

void EMBL2Spotrix::fail(const QString& message)
{
    consoleLine(message);
    failed_ = true;
}

int EMBL2Spotrix::saveGel()
{
    // Cleared before the import because the callbacks that run inside job.run() report through
    // these two flags.
    imported_ = false;
    failed_ = false;
    const QFileInfo input(emblin_);
    if (StandardImporter::getFileType(input) != FileType::Embl) {
        consoleLine(QStringLiteral("%1 is not an EMBL file; nothing written").arg(emblin_));
        return 1;
    }
    EMBLAnalyzer analyzer(input);
    if (analyzer.getProteinCount() < 0)
        consoleLine(QStringLiteral("Error reading %1").arg(emblin_));
    // Must be set before the import runs: setProteins builds the file names and the summary key
    // from it.
    organism_ = analyzer.getOrganism();
    gram_ = analyzer.getOrganismGroup();

    // signal peptides are predicted for the three groups that have a model
    const SignalPeptideMode spp = gram_ >= extProtein::GRAMP && gram_ <= extProtein::EUKARYA
                                      ? SignalPeptideMode(gram_)
                                      : SignalPeptideMode::NO_SIGNAL_PEPTIDE_PREDICTION;
    StandardImporter job(FileType::Embl, this, input, spp);
    job.setTMHprediction(tmh_);
    job.run();
    // Still false when the importer never called setProteins, so no picture, project or summary
    // was written.
    if (!imported_) {
        consoleLine(QStringLiteral("No proteins found in %1; nothing written").arg(emblin_));
        return 1;
    }
    return failed_ ? 1 : 0;
}

// Makes a file name without extension from the organism's name. The pair of blank and slash is
// replaced before single slashes, so "K12 /x" becomes "K12_x" and not "K12 _x".
QString EMBL2Spotrix::fileStem(const std::optional<QString>& organism)
{
    static const QRegularExpression blankBeforeSlash(QStringLiteral("\\s/"));
    QString stem = organism.value_or(QString());
    stem.replace(blankBeforeSlash, QStringLiteral("_"));
    // the organism text comes from the input file: it must not reach outside the folder
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    stem.replace(QLatin1Char('\\'), QLatin1Char('_'));
    stem.replace(QChar(0), QLatin1Char('_'));
    // An empty name and one made of dots alone, such as "..", fall back to the fixed name.
    if (stem.isEmpty() ||
        std::all_of(stem.cbegin(), stem.cend(), [](QChar c) { return c == QLatin1Char('.'); }))
        return UnknownOrganism;
    // The limit counts UTF-8 bytes, not characters, so a name with many accented letters reaches
    // it sooner.
    const QByteArray utf8 = stem.toUtf8();
    if (utf8.size() <= MaxStemBytes)
        return stem;
    // A tilde and 16 hex digits, 17 bytes in all. The hash covers the whole uncut name, so two
    // long names with the same beginning still get different files, while the same name gets the
    // same file on every run, which the merge in setProteins relies on.
    const QString tag =
        QLatin1Char('~') +
        QString::fromLatin1(
            QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex().left(16));
    const qsizetype room = MaxStemBytes - tag.size();
    qsizetype cut = 0;
    qsizetype bytes = 0;
    // Takes whole characters while they fit. With room for 10 bytes and 9 used, an "ä" needs 2
    // more, and 11 exceeds 10, so the cut falls before it. With the tag added, the result never
    // exceeds MaxStemBytes.
    while (cut < stem.size()) {
        // a surrogate pair is one character of four bytes and is never split
        const qsizetype width = stem.at(cut).isHighSurrogate() && cut + 1 < stem.size() ? 2 : 1;
        const qsizetype need = QStringView(stem).mid(cut, width).toUtf8().size();
        if (bytes + need > room)
            break;
        bytes += need;
        cut += width;
    }
    return stem.left(cut) + tag;
}

// Gives the name, the number of proteins, those with helices, the highest helix count and those
// with a signal peptide. Three proteins with 0, 2 and 5 helices and cleavage probabilities 0.5,
// 0.1 and 0.9 give "name|3|2|5|2"; a probability of exactly 0.5 counts.
QString EMBL2Spotrix::summaryLine(const QString& organism, const CombiList& proteins)
{
    int withHelices = 0;
    int maxHelices = 0;
    int withSignal = 0;
    for (const ProteinPtr& p : proteins) {
        if (p->getTMhelices() > 0)
            ++withHelices;
        maxHelices = std::max(maxHelices, int(p->getTMhelices()));
        if (p->getCleavageProbability() >= 0.5f)
            ++withSignal;
    }
    QString name = organism;
    // The bar separates the fields, and writeSummary takes the text before the first one as the
    // key; a bar inside the name would shift the fields and cut the key short.
    name.replace(QLatin1Char('|'), QLatin1Char('_'));
    return QStringLiteral("%1|%2|%3|%4|%5\n")
        .arg(name)
        .arg(proteins.size())
        .arg(withHelices)
        .arg(maxHelices)
        .arg(withSignal);
}

void EMBL2Spotrix::setProteins(CombiList list)
{
    // Set even when the read failed, so that saveGel does not add its message about missing
    // proteins to the one below.
    imported_ = true;
    if (failed_) {
        consoleLine(QStringLiteral("%1 could not be read; nothing written").arg(emblin_));
        return;
    }
    proteins_ = CombiList(list.proteins());
    // The pixels of a new QImage are undefined; paintGel fills the whole area before it draws
    // anything else.
    QImage image(width_, height_, QImage::Format_RGB32);

    const QString stem = fileStem(organism_);
    QString projectPath;
    if (batchMode_) {
        // Taken before gelout_ is replaced on the next line, which keeps the folder and drops the
        // file name that was passed in.
        const QDir dir = QFileInfo(gelout_).absoluteDir();
        gelout_ = dir.filePath(stem + QStringLiteral(".png"));
        projectPath = dir.filePath(stem + QStringLiteral(".mox"));
        // An existing picture is the sign of an earlier run for this organism, whose project is
        // then loaded and joined with the new proteins.
        if (QFileInfo::exists(gelout_)) {
            QTextStream& out = standardOutput();
            out << QStringLiteral("Trying to load: ") << projectPath << '\n';
            out.flush();
            try {
                BinaryLoad previous(projectPath);
                previous.loadData();
                QList<ProteinPtr> merged = proteins_.proteins();
                merged.append(previous.getSave().getAllProteins().proteins());
                // Assigned only after the old project has loaded completely, so an exception above
                // leaves this run's own proteins untouched.
                proteins_ = CombiList(merged);
            } catch (const std::exception& e) {
                out << QStringLiteral("Unable to load previous MOX-file:\n\n");
                out.flush();
                consoleLine(QString::fromUtf8(e.what()));
                // the old project stays; this run goes to the first free numbered names
                for (int n = 1;; ++n) {
                    // For the stem "X" with X.1.png already there, the second round picks X.2.png
                    // and X.2.mox.
                    const QString numbered = dir.filePath(QStringLiteral("%1.%2").arg(stem).arg(n));
                    if (!QFileInfo::exists(numbered + QStringLiteral(".png"))) {
                        gelout_ = numbered + QStringLiteral(".png");
                        projectPath = numbered + QStringLiteral(".mox");
                        break;
                    }
                }
            }
        }
    } else {
        // Outside batch mode the picture keeps the name it was given, while the project beside it
        // is still named after the organism.
        projectPath = QFileInfo(gelout_).absoluteDir().filePath(stem + QStringLiteral(".mox"));
    }

    {
        // The inner block ends the painter before the image is saved, so the drawing is complete
        // by then.
        QPainter g(&image);
        paintGel(g);
    }
    // A picture that cannot be written does not stop the project from being written; it does hold
    // back the summary and makes saveGel return 1.
    if (!image.save(gelout_, "png"))
        fail(QStringLiteral("Cannot write the image %1").arg(gelout_));
    if (savemox_ && !writeProject(projectPath))
        failed_ = true;
    // the summary lists only organisms whose picture and project were written
    if (!failed_ && log_ && !writeSummary())
        failed_ = true;
}

// Rewrites the whole file: old lines are read, this organism's line is replaced or added, and
// everything is written back. With lines for A and B, a new run for A changes the first line and
// leaves B second.
bool EMBL2Spotrix::writeSummary()
{
    // one line per organism, keyed by its first field: the file's order, a new key last
    QList<std::pair<QString, QString>> lines;
    // If the old file holds a key twice, the two lines collapse into one: the first one's place
    // with the last one's text.
    const auto put = [&lines](const QString& line) {
        const QString key = line.section(QLatin1Char('|'), 0, 0);
        const auto same = std::find_if(lines.begin(), lines.end(),
                                       [&key](const auto& l) { return l.first == key; });
        if (same != lines.end())
            same->second = line;
        else
            lines.append({key, line});
    };
    QFile old(*log_);
    // A missing file is no error; the summary then starts with this run's line alone.
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly | QIODevice::Text)) {
            fail(QStringLiteral("Cannot read the summary file %1: %2")
                     .arg(*log_, old.errorString()));
            return false;
        }
        QTextStream in(&old);
        QString line;
        while (in.readLineInto(&line))
            put(line + QLatin1Char('\n'));
    }
    // Has to follow the old lines, because the last line put under a key wins.
    put(summaryLine(organism_.value_or(UnknownOrganism), proteins_));

    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failure on
    // the way leaves the old summary as it was.
    QSaveFile file(*log_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        fail(QStringLiteral("Cannot write the summary file %1: %2").arg(*log_, file.errorString()));
        return false;
    }
    QByteArray bytes;
    for (const auto& l : lines)
        bytes += l.second.toUtf8();
    // commit is reached only when every byte was accepted; a short write goes straight to the
    // error.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        fail(QStringLiteral("Cannot write the summary file %1: %2").arg(*log_, file.errorString()));
        return false;
    }
    return true;
}

// Stores the proteins in three groups. Each protein is in the first; it can also be in the
// membrane group, the secretome, both or neither.
bool EMBL2Spotrix::writeProject(const QString& path)
{
    auto all = std::make_shared<ProteinGroupElement>(QStringLiteral("all proteins"));
    auto membrane = std::make_shared<ProteinGroupElement>(QStringLiteral("membrane subproteome"));
    auto secretome = std::make_shared<ProteinGroupElement>(QStringLiteral("secretome"));
    QList<ProteinPtr> withHelices;
    QList<ProteinPtr> withSignal;
    for (const ProteinPtr& p : proteins_) {
        // The limits here, more than 0 helices and a probability of at least 0.5, are those of
        // summaryLine, so the group sizes agree with the summary's counts; change them together.
        if (p->getTMhelices() > 0)
            withHelices.append(p);
        if (p->getCleavageProbability() >= 0.5f)
            withSignal.append(p);
    }
    all->addAll(proteins_);
    membrane->addAll(withHelices);
    secretome->addAll(withSignal);
    ProteinGroup tree(std::make_shared<CombiList>());
    tree.add(all);
    tree.add(membrane);
    tree.add(secretome);

    BinarySave save(tree, proteins_, proteins_, nullptr, QImage(), GelSetting::getInstance());
    save.startExport(nullptr, path, nullptr);
    save.wait(); // the project must be complete before the process ends
    // Success can be asked for only after wait, when the export has ended.
    if (!save.succeeded()) {
        fail(QStringLiteral("Cannot write the project %1").arg(path));
        return false;
    }
    return true;
}

// Places the colour bar at the right edge, the pH axis along the top, the mass axis down the left
// side and the gel in the space that remains. The steps depend on each other: the bar narrows w,
// then the axes are measured, and only then is the gel's size known.
void EMBL2Spotrix::paintGel(QPainter& g)
{
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    g.setFont(font);
    g.fillRect(QRect(0, 0, width_, height_), QColor::fromRgb(GelRgb));

    int maxHelices = 0;
    for (const ProteinPtr& p : proteins_) {
        maxHelices = std::max(maxHelices, int(p->getTMhelices()));
        if (tmh_)
            p->setVisible(p->getTMhelices() > 1);
        if (spp_)
            p->setVisible(p->getCleavageProbability() > 0.5f);
    }
    // Helix counts are coloured from 2 upwards, matching the test for more than one helix above;
    // otherwise the scale covers a probability from 0 to 1.
    if (tmh_)
        map_.setRange(2.0f, float(maxHelices));
    else
        map_.setRange(0.0f, 1.0f);

    int w = width_;
    const int h = height_;
    if (tmh_ || spp_) {
        // The bar's region is placed from the full width, so w shrinks only afterwards. At a width
        // of 640 the bar starts at x 580, and 580 pixels remain for the axes and the gel.
        inRegion(g, QRect(w - 60, 10, 50, h - 10),
                 [&] { paintColorBar(g, QSize(40, h - 20), &map_); });
        w -= 60;
    }

    Axis pHAxis;
    pHAxis.autoTick(ph1_, ph2_);
    pHAxis.setOrientation(Axis::HORIZONTAL);
    pHAxis.setLogarithmic(false);
    Axis massAxis;
    // The weights are divided by 1000 for the labels and passed with the larger one first: 300000
    // and 2000 become 300 and 2.
    massAxis.autoTick(mw2_ / 1000.0f, mw1_ / 1000.0f);
    massAxis.setOrientation(Axis::VERTICAL);
    for (Axis* a : {&pHAxis, &massAxis}) {
        a->setBaseFont(font);
        a->setTickFontSize(font.pixelSize());
    }
    // The thickness of each axis limits the length of the other, so both are measured, with their
    // fonts set, before either length is assigned.
    const int hA = pHAxis.getPreferredSize().height();
    const int wB = massAxis.getPreferredSize().width();
    pHAxis.setLength(w - wB);
    massAxis.setLength(h - hA);
    // The ticks were first chosen before the axis had its length; they are worked out again now
    // that it is known.
    massAxis.autoTick();

    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(Qt::black);
    g.setBrush(Qt::NoBrush);
    // The outline starts one pixel before the gel and is one larger than it, so it surrounds the
    // gel without covering it. With w 580 and wB 50 the gel fills x 61 to 570 and the vertical
    // lines are at 60 and 571.
    g.drawRect(wB + 10, hA + 10, w - wB - 19, h - hA - 19);
    g.restore();

    GelView gel(this);
    // Uses the same four range values as the axes; if they differed, the spots would no longer
    // match the tick labels. The background is the colour already filled in above, so the gel
    // blends into the picture.
    gel.setGel(GelSetting(mw1_, mw2_, ph1_, ph2_, 1.0f, static_cast<std::int32_t>(GelRgb),
                          static_cast<std::int32_t>(0xFF000000u), &map_, tmh_, spp_, nullptr, true,
                          QSize(300, 200), 5));
    const QSize gelSize(w - wB - 20, h - hA - 20);
    gel.setGelSize(gelSize);
    gel.setSpotSize(5);
    gel.colorMembrane(tmh_);
    gel.colorSignal(spp_);
    inRegion(g, QRect(QPoint(wB + 11, hA + 11), gelSize), [&] { gel.renderGel(g); });

    // each axis draws at its own size; the region only places and clips it
    inRegion(g, QRect(wB + 10, 10, w - wB - 20, h - 20),
             [&] { pHAxis.paint(g, QSize(w - wB, hA)); });
    inRegion(g, QRect(10, hA + 10, w - 20, h - hA - 20),
             [&] { massAxis.paint(g, QSize(wB, h - hA)); });
}

} // namespace spotrix
