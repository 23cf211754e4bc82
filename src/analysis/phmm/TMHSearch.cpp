/*
 * Slides a window of sw residues over a sequence and turns scores into helix bounds. searchTMH
 * scores through a ViterbiKernel built for each call, since the kernel has scratch rows that
 * threads must not share, and asks boundsOfWindow only for the best window of a run. searchAllTMH
 * scores and traces each window it visits and stores the results in the protein.
 */
#include "analysis/phmm/TMHSearch.h"

#include "analysis/phmm/ViterbiKernel.h"

#include <QString>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace spotrix::phmm {

TMHSearch::TMHSearch(std::shared_ptr<DynamicProgrammingMatrix> dp, double cutoff, double accuracy)
    : dp_(std::move(dp)), cutoff_(cutoff), accuracy_(accuracy)
{
    if (!dp_)
        throw std::invalid_argument("A helix search needs a model");
}

Helix TMHSearch::boundsOfWindow(QStringView text, int b) const
{
    const QString path = dp_->getViterbiPath(text.sliced(b, sw), true);
    const qsizetype n = path.size();
    // The first path symbol is skipped, so path[k] belongs to residue b + k - 1 until a D appears,
    // which uses up no residue. For b = 10 and the symbols S S M M D M E after the first, start is
    // 12 and stop is 10 + 7 - 1 - 1 = 15.
    qsizetype k = 1;
    while (k < n && (path[k] == u'S' || path[k] == u's'))
        ++k;
    const int start = b + static_cast<int>(k) - 1;
    int deletes = 0;
    while (k < n && path[k] != u'E' && path[k] != u'e') {
        if (path[k] == u'D')
            ++deletes;
        ++k;
    }
    const int stop = b + static_cast<int>(k) - 1 - deletes;
    return {start, stop};
}

std::vector<Helix> TMHSearch::searchTMH(QStringView sequence) const
{
    const QString s = sequence.toString().toUpper();
    std::vector<Helix> helices;
    const int length = static_cast<int>(s.size());
    if (length <= sw)
        return helices;
    ViterbiKernel kernel(*dp_);
    std::vector<std::int16_t> letters;
    kernel.encode(s, letters);
    const QStringView text(s);
    // Window scores depend only on the window, so they are computed a few windows at a time and
    // kept; the scan below may come back to a window after a helix.
    const int windows = length - sw;
    std::vector<double> scores(windows);
    std::vector<char> known(windows, 0);
    // Neighbouring windows share a call if they fit and hold known letters only. Otherwise the
    // window is scored alone, so an unknown letter throws only when the scan reaches a window
    // containing it.
    auto scoreAt = [&](int w) {
        if (!known[w]) {
            double lanes[phmm::ViterbiKernel::Lanes];
            if (w + phmm::ViterbiKernel::Lanes <= windows &&
                kernel.logOddLanes(letters.data() + w, sw, lanes)) {
                for (int l = 0; l < phmm::ViterbiKernel::Lanes; ++l) {
                    scores[w + l] = lanes[l];
                    known[w + l] = 1;
                }
            } else {
                scores[w] = kernel.logOdd(letters.data() + w, sw, text.sliced(w, sw));
                known[w] = 1;
            }
        }
        return scores[w];
    };
    constexpr double NoRun = -std::numeric_limits<double>::infinity();
    double best = NoRun;
    int bestpos = -1;
    int i = 0;
    while (i < length - sw) {
        const double score = scoreAt(i);
        if (score > cutoff_ && std::isfinite(score)) {
            // On a tie the later window wins.
            if (score >= best) {
                best = score;
                bestpos = i;
            }
        } else if (best > NoRun) {
            const Helix h = boundsOfWindow(text, bestpos);
            helices.push_back(h);
            // With the increment below, the scan resumes at the stop index plus one, which may lie
            // before the window that ended the run.
            i = h[1];
            best = NoRun;
            bestpos = -1;
        }
        ++i;
    }
    // A run still open at the end of the sequence has no failing window to close it.
    if (best > NoRun)
        helices.push_back(boundsOfWindow(text, bestpos));
    return helices;
}

void TMHSearch::searchTMH(std::vector<ExtTMProtein>& proteins) const
{
    for (ExtTMProtein& p : proteins) {
        p.removeAllTMHelices();
        for (const Helix& h : searchTMH(p.getSequence()))
            p.addPredictedTMH(h[0], h[1]);
    }
}

void TMHSearch::searchAllTMH(std::vector<ExtTMProtein>& proteins) const
{
    for (ExtTMProtein& p : proteins) {
        p.removeAllTMHelices();
        const QString s = p.getSequence();
        const QStringView text(s);
        for (int b = 0; b < s.size() - sw; ++b) {
            p.setScore(b, dp_->getLogOddViterbiScore(text.sliced(b, sw), true));
            const Helix h = boundsOfWindow(text, b);
            p.setTMHelix(b, h[0], h[1]);
        }
    }
}

} // namespace spotrix::phmm
