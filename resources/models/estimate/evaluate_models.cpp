// Measures the helix model on labelled topologies: the share of membrane proteins whose
// predicted helix count is exact or within one, and the share of proteins without helices that
// get one or more (all of them, and those without a signal peptide on their own).
// Usage: evaluate_models <model directory> <topologies .3line.gz> [all|even|odd] [threads] [cutoff]
// The half selects records by the same accession hash the estimator uses, so a model estimated
// from one half is measured on the other.

#include "analysis/ModelFiles.h"
#include "analysis/phmm/TMHSearch.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// One labelled protein. labels runs parallel to sequence, one character per residue: M marks a
// helix residue and S a signal peptide residue.
struct Record {
    QString acc, kind, sequence, labels;
};

// Reads the whole file into lines first, then groups them in threes: header, sequence, labels.
// zlib also passes uncompressed files through unchanged, so a plain text file works as well.
std::vector<Record> readTopologies(const char* path)
{
    gzFile f = gzopen(path, "rb");
    if (!f)
        throw std::runtime_error(std::string("cannot open ") + path);
    std::vector<QString> lines;
    std::string current;
    char buf[1 << 16];
    int n;
    // A line may straddle two buffers; current carries its beginning over to the next read.
    while ((n = gzread(f, buf, sizeof buf)) > 0) {
        for (int i = 0; i < n; ++i) {
            if (buf[i] == '\n') {
                lines.push_back(QString::fromLatin1(current));
                current.clear();
            } else {
                current.push_back(buf[i]);
            }
        }
    }
    gzclose(f);
    // Keeps a last line that has no newline at its end.
    if (!current.empty())
        lines.push_back(QString::fromLatin1(current));
    std::vector<Record> out;
    // One or two left-over lines at the end form no record and are dropped. The first character of
    // the header is removed before the split, so ">P1|TM|x" gives acc "P1" and kind "TM"; value()
    // yields an empty string for a field that is not there.
    for (size_t i = 0; i + 2 < lines.size(); i += 3) {
        const QStringList head = lines[i].mid(1).split(u'|');
        out.push_back({head.value(0), head.value(1), lines[i + 1], lines[i + 2]});
    }
    return out;
}

// Assigns an accession to a half by the lowest bit of the first byte of its SHA-256 hash, so the
// choice depends on neither the file order nor the other records.
QString half(const QString& acc)
{
    const QByteArray h = QCryptographicHash::hash(acc.toUtf8(), QCryptographicHash::Sha256);
    return (static_cast<unsigned char>(h[0]) % 2 == 0) ? QStringLiteral("even")
                                                       : QStringLiteral("odd");
}

// The labelled membrane segments (runs of M) from position from on, as [start, end) relative to it.
std::vector<std::array<int, 2>> labelledHelices(const QString& labels, qsizetype from = 0)
{
    std::vector<std::array<int, 2>> out;
    for (qsizetype i = from; i < labels.size(); ++i)
        if (labels[i] == u'M' && (i == from || labels[i - 1] != u'M')) {
            qsizetype end = i;
            while (end < labels.size() && labels[end] == u'M')
                ++end;
            out.push_back({static_cast<int>(i - from), static_cast<int>(end - from)});
        }
    return out;
}

int helixCount(const QString& labels)
{
    return static_cast<int>(labelledHelices(labels).size());
}

// How the predicted helices of one sequence meet its labelled ones: labelled helices that no
// predicted helix overlaps, predicted helices that overlap two or more labelled ones, and
// predicted helices that overlap none.
struct HelixMatch {
    int labelled = 0, missed = 0, merging = 0, extra = 0;
};

HelixMatch matchHelices(const std::vector<spotrix::phmm::Helix>& predicted,
                        const std::vector<std::array<int, 2>>& labelled)
{
    auto overlaps = [](const auto& a, const auto& b) { return a[0] < b[1] && b[0] < a[1]; };
    HelixMatch m;
    m.labelled = static_cast<int>(labelled.size());
    for (const auto& l : labelled)
        m.missed += std::none_of(predicted.begin(), predicted.end(),
                                 [&](const auto& p) { return overlaps(p, l); });
    for (const auto& p : predicted) {
        const auto n = std::count_if(labelled.begin(), labelled.end(),
                                     [&](const auto& l) { return overlaps(p, l); });
        m.merging += n >= 2;
        m.extra += n == 0;
    }
    return m;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: evaluate_models <model directory> <topologies.3line.gz> "
                             "[all|even|odd] [threads] [cutoff]\n");
        return 2;
    }
    try {
        const QString which = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("all");
        const int threads = argc > 4 ? std::stoi(argv[4]) : 8;
        spotrix::phmm::TMHSearch search =
            spotrix::models::readTMHSearch(spotrix::models::modelFileBytes(
                QString::fromLocal8Bit(argv[1]), spotrix::models::HelixFile));
        if (argc > 5)
            search.setCutoff(std::stod(argv[5]));
        std::vector<Record> records;
        for (Record& r : readTopologies(argv[2]))
            if (which == u"all" || half(r.acc) == which)
                records.push_back(std::move(r));

        std::vector<int> whole(records.size()), mature(records.size());
        std::vector<HelixMatch> matches(records.size());
        // SHOW_HELICES=1: one line per record, predicted helices (signal peptide cut) against labelled.
        const bool showHelices = std::getenv("SHOW_HELICES") != nullptr;
        std::atomic<size_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&] {
                for (size_t i; (i = next++) < records.size();) {
                    const Record& r = records[i];
                    whole[i] = static_cast<int>(search.searchTMH(r.sequence).size());
                    const qsizetype sp = r.labels.lastIndexOf(u'S') + 1;
                    const auto helices = search.searchTMH(QStringView(r.sequence).sliced(sp));
                    mature[i] = static_cast<int>(helices.size());
                    const auto labelled = labelledHelices(r.labels, sp);
                    matches[i] = matchHelices(helices, labelled);
                    if (showHelices) {
                        std::string line = r.acc.toStdString() + ":";
                        for (const auto& h : helices)
                            line += " " + std::to_string(h[0]) + "-" + std::to_string(h[1]);
                        line += " | labelled:";
                        for (const auto& h : labelled)
                            line += " " + std::to_string(h[0]) + "-" + std::to_string(h[1]);
                        std::fprintf(stderr, "%s\n", line.c_str());
                    }
                }
            });
        for (auto& t : pool)
            t.join();

        int tm = 0, tmExactWhole = 0, tmExactMature = 0, tmNearWhole = 0, tmNearMature = 0;
        int none = 0, fpWhole = 0, fpMature = 0, fpWholeTwo = 0, fpMatureTwo = 0;
        int globular = 0, fpGlobular = 0, fpGlobularTwo = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const int truth = helixCount(records[i].labels);
            if (records[i].kind == u"TM" || records[i].kind == u"SP+TM") {
                ++tm;
                tmExactWhole += whole[i] == truth;
                tmExactMature += mature[i] == truth;
                tmNearWhole += std::abs(whole[i] - truth) <= 1;
                tmNearMature += std::abs(mature[i] - truth) <= 1;
            } else {
                ++none;
                fpWhole += whole[i] > 0;
                fpMature += mature[i] > 0;
                fpWholeTwo += whole[i] > 1;
                fpMatureTwo += mature[i] > 1;
                if (!records[i].labels.contains(u'S')) {
                    ++globular;
                    fpGlobular += whole[i] > 0;
                    fpGlobularTwo += whole[i] > 1;
                }
            }
        }
        HelixMatch all;
        for (size_t i = 0; i < records.size(); ++i)
            if (records[i].kind == u"TM" || records[i].kind == u"SP+TM") {
                all.labelled += matches[i].labelled;
                all.missed += matches[i].missed;
                all.merging += matches[i].merging;
                all.extra += matches[i].extra;
            }
        int over = 0, under = 0;
        for (size_t i = 0; i < records.size(); ++i) {
            const int truth = helixCount(records[i].labels);
            if (truth > 0) {
                over += whole[i] > truth;
                under += whole[i] < truth;
            }
        }
        std::printf("cutoff %.4f; membrane proteins with too many helices %d, too few %d\n",
                    search.getCutoff(), over, under);
        std::printf("labelled helices of membrane proteins (cut) %d: missed %d; predicted helices "
                    "over two or more labelled %d, over none %d\n",
                    all.labelled, all.missed, all.merging, all.extra);
        std::printf("records (%s): %zu; membrane proteins %d, proteins without helices %d\n",
                    qPrintable(which), records.size(), tm, none);
        std::printf("exact helix count, whole sequence:               %5.1f%%\n",
                    100.0 * tmExactWhole / tm);
        std::printf("exact helix count, labelled signal peptide cut:  %5.1f%%\n",
                    100.0 * tmExactMature / tm);
        std::printf("proteins without helices given >= 1, whole:      %5.1f%%\n",
                    100.0 * fpWhole / none);
        std::printf("proteins without helices given >= 1, cut:        %5.1f%%\n",
                    100.0 * fpMature / none);
        std::printf("proteins without helices given >= 2, whole:      %5.1f%%\n",
                    100.0 * fpWholeTwo / none);
        std::printf("proteins without helices given >= 2, cut:        %5.1f%%\n",
                    100.0 * fpMatureTwo / none);
        std::printf("count within one helix, whole sequence:          %5.1f%%\n",
                    100.0 * tmNearWhole / tm);
        std::printf("count within one helix, labelled signal peptide cut: %5.1f%%\n",
                    100.0 * tmNearMature / tm);
        std::printf("without helices or signal peptide (%d), given >= 1: %5.1f%%, >= 2: %5.1f%%\n",
                    globular, 100.0 * fpGlobular / std::max(globular, 1),
                    100.0 * fpGlobularTwo / std::max(globular, 1));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "evaluate_models: %s\n", e.what());
        return 1;
    }
    return 0;
}
