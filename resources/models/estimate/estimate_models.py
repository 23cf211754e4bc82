#!/usr/bin/env python3
"""Estimates the count rows of the three signal-peptide weight matrices and the emission rows of
the transmembrane-helix model, and writes the model text tables the build turns into model files.

Inputs are named by path; nothing is fetched. Usage:

    estimate_models.py --signal-peptides train_partitions_0_1.fasta.gz \
                       --helices <topologies>.3line.gz --out resources/models/tables \
                       [--sp-partitions 0,1] [--tm-half all|even|odd] [--evaluate-sp] [--jobs 8]

--sp-partitions and --tm-half restrict the training records (for held-out measurements);
--evaluate-sp prints two-fold figures for the signal-peptide matrices (train on one partition,
test on the other), the former estimation (8 windows, power 1) against the chosen one,
with lipoprotein and Tat signal peptides beside the Sec ones, and writes nothing.

Needs Python 3.8+ with numpy (Debian: python3-numpy). The result does not depend on --jobs; the
same inputs give the same tables byte for byte.
"""

import argparse
import gzip
import hashlib
import math
import os
import sys

LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
STANDARD = "ACDEFGHIKLMNPQRSTVWY"

# ---------------------------------------------------------------------------------------------
# Signal-peptide matrices: window geometry, training-window count N, limits and background are
# fixed by the program; so are the rows one and three residues before the cleavage site.

SP_MODELS = {
    "gramp": dict(kingdom="POSITIVE", xdim=22, cpos=20, n=236,
                  cutoff=-60.5, uppercut=-52.72410996531264, fn=0.0643013208481032,
                  aacount=477439,
                  aafrequency=[40234, 0, 2775, 31349, 40065, 18826, 34246, 10055, 30099, 0, 32082,
                               41282, 11572, 19593, 0, 18977, 17156, 23977, 22800, 26606, 0,
                               35554, 4732, 0, 15459, 0],
                  fixed={20: "A198 E1 G9 K4 L1 N2 P1 Q1 R4 S9 T2 V3 Y1",
                         18: "A124 D1 E6 F2 G7 I5 K1 L2 N1 P1 Q1 R3 S19 T6 V57"}),
    "gramn": dict(kingdom="NEGATIVE", xdim=18, cpos=15, n=560,
                  cutoff=-49.53932936397841, uppercut=-41.49678976276531, fn=0.06216941722296055,
                  aacount=915936,
                  aafrequency=[80952, 0, 9487, 55517, 69962, 36357, 66482, 21088, 56994, 0, 55817,
                               84706, 22915, 35257, 0, 38755, 34743, 52494, 46968, 46122, 0,
                               64870, 9669, 5, 26776, 0],
                  fixed={15: "A506 E2 G18 K1 L2 M1 N2 P2 Q5 S15 T5 V1",
                         13: "A361 C4 D1 E1 F4 G7 I5 L37 N4 P2 Q1 R3 S48 T21 V60 Y1"}),
    "eukarya": dict(kingdom="EUKARYA", xdim=20, cpos=15, n=2727,
                    cutoff=-54.774952974667755, uppercut=-46.812904550918205,
                    fn=0.06279790995851996, aacount=2639372,
                    aafrequency=[190925, 15, 44430, 140205, 183630, 91302, 173283, 66935, 127402,
                                 0, 177942, 229725, 63748, 112793, 0, 158574, 123313, 141947,
                                 217485, 141406, 0, 155733, 24537, 80, 73956, 6],
                    fixed={15: "A1328 C104 D12 E12 F9 G557 H2 I4 K7 L39 M6 N8 P62 Q36 R35 S364 "
                               "T119 V16 W4 X1 Y2",
                           13: "A698 C175 D12 E14 F14 G206 H8 I91 K9 L142 M10 N16 P9 Q12 R14 "
                               "S380 T371 V541 W2 X1 Y2"}),
}

# Each free count row is estimated as: observed letters plus pseudocounts worth `pseudo` windows
# spread by the background, then every letter's frequency-to-background ratio raised to `power`
# (sharpening for powers above 1), renormalised and scaled to the matrix's window count. The pair
# is chosen per matrix by two-fold cross-validation over the homology partitions (choose_sp_settings)
# among the grid below; FORMER is the estimation shipped first (8 windows, no sharpening), the
# reference the goals are measured against.
SP_PSEUDO_GRID = (8, 16, 32, 48, 64, 96, 128, 192, 256, 384, 512)
SP_POWER_GRID = (1.0, 1.25, 1.5, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0, 3.25, 3.5, 3.75, 4.0)
SP_FORMER = (8, 1.0)
# The goals, on Sec (type SP) signal peptides alone, against FORMER: found may drop by at most
# `found_drop` points on each of the two folds, exact sites by at most `exact_drop` points over
# both folds together; the false-positive share over both folds should be at most `false_max`
# (None: at most FORMER's). The folds are checked one by one because the partitions are very
# unequal: the pooled figure would count mostly test proteins scanned with rows estimated from
# the small partition, where pseudocounts of a given weight are a much larger share of the
# windows than in the shipped rows. Among the settings that keep found and exact, those meeting
# false_max win by the most found (then exact, fewest false positives, mildest setting); if none
# meets it, the one with the fewest false positives wins (then most found, exact, mildest).
SP_GOALS = {"gramp": dict(found_drop=2.0, exact_drop=5.0, false_max=20.0),
            "gramn": dict(found_drop=2.0, exact_drop=5.0, false_max=15.0),
            "eukarya": dict(found_drop=0.0, exact_drop=0.0, false_max=None)}
# Measured beside the Sec signal peptides, not used for the choice: lipoprotein (Sec/SPII) and
# Tat signal peptides called secretory.
SP_OTHER_TYPES = ("LIPO", "TAT")


def parse_row(text):
    row = [0] * 26
    for item in text.split():
        row[LETTERS.index(item[0])] = int(item[1:])
    return row


def read_signal_peptides(path):
    """Yields (accession, kingdom, type, partition, sequence, labels)."""
    with gzip.open(path, "rt", encoding="ascii") as f:
        lines = [l.rstrip("\n") for l in f]
    for i in range(0, len(lines) - 2, 3):
        head = lines[i]
        if not head.startswith(">"):
            raise SystemExit("unexpected line %d in %s" % (i + 1, path))
        acc, kingdom, kind, part = head[1:].split("|")
        yield acc, kingdom, kind, int(part), lines[i + 1], lines[i + 2]


def cleavage_site(labels):
    """Length of the signal peptide: residues before the first residue after the last S."""
    return labels.rfind("S") + 1


def sp_windows(records, model, partitions):
    xdim, cpos = model["xdim"], model["cpos"]
    out = []
    for acc, kingdom, kind, part, seq, labels in records:
        if kingdom != model["kingdom"] or kind != "SP" or part not in partitions:
            continue
        cs = cleavage_site(labels)
        start = cs - (cpos + 1)
        if start < 0 or start + xdim > len(seq):
            continue
        window = seq[start:start + xdim]
        if all(c in STANDARD for c in window):
            out.append(window)
    return out


def largest_remainder(weights, total):
    """Non-negative integers proportional to weights that sum to total."""
    s = sum(weights)
    exact = [w * total / s for w in weights]
    counts = [int(math.floor(e)) for e in exact]
    order = sorted(range(len(weights)), key=lambda k: (-(exact[k] - counts[k]), k))
    for k in order[:total - sum(counts)]:
        counts[k] += 1
    return counts


def estimate_sp_counts(model, windows, pseudo, power):
    xdim, n = model["xdim"], model["n"]
    freq = model["aafrequency"]
    std_bg = [freq[LETTERS.index(c)] if c in STANDARD else 0 for c in LETTERS]
    bg_total = sum(std_bg)
    bg = [v / bg_total for v in std_bg]
    rows = []
    for i in range(xdim):
        if i in model["fixed"]:
            rows.append(parse_row(model["fixed"][i]))
            continue
        observed = [0] * 26
        for w in windows:
            observed[LETTERS.index(w[i])] += 1
        total = len(windows) + pseudo
        weights = [0.0] * 26
        for k in range(26):
            if bg[k] > 0:
                f = (observed[k] + pseudo * bg[k]) / total
                weights[k] = bg[k] * (f / bg[k]) ** power
        counts = largest_remainder(weights, n)
        # every standard letter stays possible: lift zeros to one, taken from the largest cells
        for k in range(26):
            if LETTERS[k] in STANDARD and counts[k] == 0:
                counts[k] = 1
                big = max(range(26), key=lambda m: (counts[m], -m))
                counts[big] -= 1
        rows.append(counts)
    return rows


def sp_scores(model, rows):
    """The stored scores: minus infinity wherever the count or the background is 0."""
    freq, aacount = model["aafrequency"], model["aacount"]
    scores = []
    for row in rows:
        n = sum(row)
        out = []
        for j, c in enumerate(row):
            if c == 0 or freq[j] == 0:
                out.append(-math.inf)
            else:
                out.append(math.log(c * 0.05 * aacount / (float(freq[j]) * n)))
        scores.append(out)
    return scores


def sp_predict(model, scores, seq):
    """The driver's scan: best raw window score within the first 80 residues."""
    seq = seq[:80].upper()
    w, offset = model["xdim"], model["cpos"] + 1
    best, pos = -100.0, 0
    for j in range(0, len(seq) - w - 1):
        raw = scores[0][ord(seq[j]) - 65]
        for i in range(1, w):
            raw += scores[i][ord(seq[j + i]) - 65]
        if raw > best:
            best, pos = raw, j + offset
    cut, up, fn = model["cutoff"], model["uppercut"], model["fn"]
    prob = fn * best + 1 - 0.5 * up / (up - cut)
    return pos, min(1.0, max(0.0, prob)), best


class SPTestSet:
    """The records of one group and partition (SP, NO_SP and the types of SP_OTHER_TYPES),
    prepared for the scan of sp_predict in array form (same windows, same order of summation,
    first best window wins)."""

    def __init__(self, records, model, partition):
        import numpy as np
        self.model = model
        w = model["xdim"]
        seqs, kinds, self.site = [], [], []
        for acc, kingdom, kind, part, seq, labels in records:
            if (kingdom != model["kingdom"] or part != partition
                    or kind not in ("SP", "NO_SP") + SP_OTHER_TYPES):
                continue
            seqs.append(seq[:80].upper())
            kinds.append(kind)
            self.site.append(cleavage_site(labels))
        self.kind = np.array(kinds)
        self.site = np.array(self.site)
        width = max(len(s) for s in seqs)
        self.idx = np.zeros((len(seqs), width), np.int64)
        self.valid = np.zeros((len(seqs), max(width - w - 1, 0)), bool)
        for r, s in enumerate(seqs):
            self.idx[r, :len(s)] = [ord(c) - 65 for c in s]
            self.valid[r, :max(len(s) - w - 1, 0)] = True

    def evaluate(self, scores):
        """Counts: SP proteins, found, exact site; NO_SP proteins, false positives; and per other
        type its proteins and those called secretory."""
        import numpy as np
        m = self.model
        w, offset = m["xdim"], m["cpos"] + 1
        S = np.array(scores, float)
        nwin = self.valid.shape[1]
        raw = S[0][self.idx[:, 0:nwin]]
        for i in range(1, w):
            raw = raw + S[i][self.idx[:, i:i + nwin]]
        raw = np.where(self.valid, raw, -np.inf)
        j = np.argmax(raw, axis=1)
        top = raw[np.arange(len(raw)), j]
        passed = top > -100.0
        best = np.where(passed, top, -100.0)
        pos = np.where(passed, j + offset, 0)
        cut, up, fn = m["cutoff"], m["uppercut"], m["fn"]
        prob = np.clip(fn * best + 1 - 0.5 * up / (up - cut), 0.0, 1.0)
        called = prob > 0.5
        sp, neg = self.kind == "SP", self.kind == "NO_SP"
        out = dict(sp=int(sp.sum()), found=int((called & sp).sum()),
                   exact=int(((pos == self.site) & sp).sum()),
                   neg=int(neg.sum()), false=int((called & neg).sum()))
        for kind in SP_OTHER_TYPES:
            k = self.kind == kind
            out[kind] = (int(k.sum()), int((called & k).sum()))
        return out


def sp_share(counts):
    """Percentages of a fold's (or the pooled) counts: found, exact, false+ and the other types."""
    pct = lambda a, b: 100.0 * a / b if b else float("nan")
    out = dict(found=pct(counts["found"], counts["sp"]), exact=pct(counts["exact"], counts["sp"]),
               false=pct(counts["false"], counts["neg"]))
    for kind in SP_OTHER_TYPES:
        out[kind] = pct(*reversed(counts[kind]))
    return out


def sp_two_fold(records, tests, model, setting):
    """Held-out counts of one estimation setting: estimated from one partition, tested on the
    other, both ways. Returns {test partition: counts} with the pooled counts under "both"."""
    folds = {}
    for train, test in ((0, 1), (1, 0)):
        windows = sp_windows(records, model, {train})
        scores = sp_scores(model, estimate_sp_counts(model, windows, *setting))
        folds[test] = tests[test].evaluate(scores)
    both = {}
    for key, value in folds[1].items():
        other = folds[0][key]
        both[key] = tuple(a + b for a, b in zip(value, other)) if isinstance(value, tuple) \
            else value + other
    folds["both"] = both
    return folds


def choose_sp_settings(records, verbose=False):
    """Per matrix, the (pseudo, power) setting chosen by two-fold cross-validation."""
    chosen = {}
    for name, model in SP_MODELS.items():
        tests = {p: SPTestSet(records, model, p) for p in (0, 1)}
        former = {k: sp_share(v) for k, v in sp_two_fold(records, tests, model, SP_FORMER).items()}
        goal = SP_GOALS[name]
        false_max = former["both"]["false"] if goal["false_max"] is None else goal["false_max"]
        kept, met = [], []
        for pseudo in SP_PSEUDO_GRID:
            for power in SP_POWER_GRID:
                fig = {k: sp_share(v) for k, v in
                       sp_two_fold(records, tests, model, (pseudo, power)).items()}
                keeps = (all(fig[t]["found"] >= former[t]["found"] - goal["found_drop"] - 1e-9
                             for t in (0, 1))
                         and fig["both"]["exact"] >= former["both"]["exact"] - goal["exact_drop"] - 1e-9)
                meets = keeps and fig["both"]["false"] <= false_max + 1e-9
                b = fig["both"]
                if verbose:
                    print("%-8s pseudo %3d power %.2f: found %5.1f%% (folds %5.1f%%, %5.1f%%) exact "
                          "%5.1f%% false+ %5.1f%% lipo %5.1f%% tat %5.1f%%%s"
                          % (name, pseudo, power, b["found"], fig[1]["found"], fig[0]["found"],
                             b["exact"], b["false"], b["LIPO"], b["TAT"],
                             " **" if meets else " *" if keeps else ""), file=sys.stderr)
                if keeps:
                    kept.append(((b["found"], b["exact"], -b["false"], -power, -pseudo),
                                 (-b["false"], b["found"], b["exact"], -power, -pseudo),
                                 (pseudo, power)))
                    if meets:
                        met.append(kept[-1])
        if met:
            chosen[name] = max(met)[2]
        else:
            chosen[name] = max(kept, key=lambda k: k[1])[2]
        print("%s: pseudocounts %d windows, power %.2f%s" % (
            name, chosen[name][0], chosen[name][1],
            "" if met else " (no setting meets the false-positive goal)"), file=sys.stderr)
    return chosen


def write_sp_table(path, name, model, rows, n_windows, partitions, setting):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("# signal-peptide weight matrix %s (made by estimate_models.py)\n" % name)
        f.write("# count rows from %d training windows of partitions %s, pseudocounts worth %d windows,\n"
                "# frequency-to-background ratios raised to %.2f, scaled to %d\n"
                % (n_windows, ",".join(map(str, sorted(partitions))), setting[0], setting[1], model["n"]))
        f.write("xdim\t%d\ncpos\t%d\n" % (model["xdim"], model["cpos"]))
        f.write("cutoff\t%r\nuppercut\t%r\nfn\t%r\n" % (model["cutoff"], model["uppercut"], model["fn"]))
        f.write("aacount\t%d\n" % model["aacount"])
        f.write("aafrequency\t%s\n" % "\t".join(map(str, model["aafrequency"])))
        f.write("#\tpos\t%s\n" % "\t".join(LETTERS))
        for i, row in enumerate(rows):
            f.write("count\t%d\t%s\n" % (i, "\t".join(map(str, row))))


def evaluate_sp(records, chosen):
    print("signal peptides, two-fold: estimated from one partition, tested on the other; found, "
          "exact and false+ count Sec (SP) signal peptides and NO_SP records only")
    print("%-8s %-8s %-5s %6s %7s %7s %7s %7s %6s %7s %6s %7s" % (
        "group", "rows", "test", "SPs", "found", "exact", "non-SP", "false+", "lipo", "found",
        "Tat", "found"))
    for name, model in SP_MODELS.items():
        tests = {p: SPTestSet(records, model, p) for p in (0, 1)}
        for label, setting in (("former", SP_FORMER), ("chosen", chosen[name])):
            folds = sp_two_fold(records, tests, model, setting)
            for test in (1, 0, "both"):
                c, s = folds[test], sp_share(folds[test])
                other = "".join(" %6d %7s" % (c[k][0], "%.1f%%" % s[k] if c[k][0] else "-")
                                for k in SP_OTHER_TYPES)
                print("%-8s %-8s %-5s %6d %6.1f%% %6.1f%% %7d %6.1f%%%s" % (
                    name, label, test, c["sp"], s["found"], s["exact"], c["neg"], s["false"], other))


# ---------------------------------------------------------------------------------------------
# Helix model: size, alphabet, loops, background, transitions, cutoff and accuracy are fixed by
# the program, and so are match row 0 (uniform), match row 11 and insert row 0.

HELIX_K = 21
HELIX_CUTOFF = -8.2239116728339
HELIX_ACCURACY = 0.9670443729763694
HELIX_BG = [0.07761584646174373, 0.0, 0.01421460460820034, 0.05650433622414943,
            0.07249961512803407, 0.03612151690870837, 0.07198132088058706, 0.023821008877713348,
            0.05376917945296865, 0.0, 0.06825576025042336, 0.08607276645969107,
            0.022507312567352594, 0.03968286550007698, 0.0, 0.05199876840970904,
            0.040739980499820395, 0.06158464617437266, 0.06682916816339098, 0.05130599887104223,
            0.0, 0.06521270590650177, 0.009308769949196901, 3.592138348642685e-05,
            0.029932775696618258, 5.131626212346693e-06]
# Row 0 holds the begin-state transitions before the start-loop exit factor is folded in.
HELIX_TRANS = [
    [0.419427, 0.15958, 0.420993, 0.64512, 0.5, 0.35488, 0.5],
    [0.743488, 0.0797696, 0.176743, 0.311423, 0.820224, 0.688577, 0.179776],
    [0.584724, 0.128949, 0.286327, 0.320778, 0.407454, 0.679222, 0.592546],
    [0.696518, 0.0773364, 0.226145, 0.378749, 0.98994, 0.621251, 0.0100596],
    [0.317436, 0.612273, 0.0702907, 0.954554, 0.909061, 0.0454463, 0.0909387],
    [0.40833, 0.251119, 0.340551, 0.998249, 0.876262, 0.001751, 0.123738],
    [0.882391, 0.0824501, 0.0351592, 0.692118, 0.986938, 0.307882, 0.0130615],
    [0.630344, 0.34667, 0.0229861, 0.965274, 0.548885, 0.0347264, 0.451115],
    [0.600041, 0.155666, 0.244294, 0.999454, 0.698542, 0.000545522, 0.301458],
    [0.80588, 0.0216991, 0.172421, 0.429416, 0.760687, 0.570584, 0.239313],
    [0.791283, 0.00943488, 0.199282, 0.299696, 0.791246, 0.700304, 0.208754],
    [0.312126, 0.279838, 0.408036, 0.975822, 0.769969, 0.0241778, 0.230031],
    [0.265877, 0.111777, 0.622346, 0.905415, 0.877045, 0.0945847, 0.122955],
    [0.765604, 0.147554, 0.086842, 0.999377, 0.840652, 0.000622952, 0.159348],
    [0.710673, 0.235641, 0.0536862, 0.955431, 0.751912, 0.0445695, 0.248088],
    [0.915188, 0.0565035, 0.0283081, 0.837986, 0.712094, 0.162014, 0.287906],
    [0.700928, 0.266239, 0.032833, 0.834381, 0.523455, 0.165619, 0.476545],
    [0.802976, 0.152828, 0.0441963, 0.682638, 0.836723, 0.317362, 0.163277],
    [0.501166, 0.358666, 0.140168, 0.895108, 0.943638, 0.104892, 0.0563618],
    [0.751135, 0.125833, 0.123032, 0.723618, 0.712443, 0.276382, 0.287557],
    [0.620572, 0.0408048, 0.338623, 0.273509, 0.956518, 0.726491, 0.0434824],
    [0.874448, 0.125552, 1.22297e-08, 0.350983, 0.9999999708727311, 0.649017, 2.91273e-08],
]
MATCH11 = ("A0.035992 B1.0781e-08 C0.0162473 D3.98439e-08 E0.000334023 F0.101922 G0.195758 "
           "H0.00333314 I0.145794 J1.0781e-08 K9.49604e-06 L0.119777 M0.0738609 N2.12815e-07 "
           "O1.0781e-08 P0.033671 Q3.77884e-05 R0.000945133 S0.0129415 T0.00990382 U1.0781e-08 "
           "V0.218744 W0.00273016 X1.0781e-08 Y0.0279982 Z1.0781e-08")
INSERT0 = ("A0.0538419 B3.482e-08 C0.0387987 D0.0120825 E0.0317305 F0.00140536 G0.0543743 "
           "H0.0272867 I0.0536284 J3.482e-08 K3.37007e-05 L0.0966991 M0.0879314 N0.0258911 "
           "O3.482e-08 P0.210035 Q0.026116 R0.0132942 S1.22575e-05 T0.093357 U3.482e-08 V0.07882 "
           "W0.0373955 X3.482e-08 Y0.0572667 Z3.482e-08")
RARE = "BJOUXZ"
HYDROPHOBIC = "LIVAFGMW"
RARE_FLOOR = 1e-8            # the six rare letters share this, the smallest value of every row
HYDROPHOBIC_RANGE = (0.67, 0.92)
HELIX_PSEUDO = 10.0          # pseudocount weight per estimated row, spread like the helix residues
HELIX_FLANK = 4              # residues on each side of a segment given to the loops in training
HELIX_ITERATIONS = 2
TRANSSS = TRANSEE = 0.999


def parse_prob_row(text):
    row = [0.0] * 26
    for item in text.split():
        row[LETTERS.index(item[0])] = float(item[1:])
    return row


def read_topologies(path):
    with gzip.open(path, "rt", encoding="ascii") as f:
        lines = [l.rstrip("\n") for l in f]
    for i in range(0, len(lines) - 2, 3):
        acc, kind = lines[i][1:].split("|")
        yield acc, kind, lines[i + 1], lines[i + 2]


def tm_half(acc):
    """A fixed split of the records by a hash of the accession: 'even' or 'odd'."""
    return "even" if hashlib.sha256(acc.encode()).digest()[0] % 2 == 0 else "odd"


def helix_runs(labels):
    runs, i = [], 0
    while i < len(labels):
        if labels[i] == "M":
            j = i
            while j < len(labels) and labels[j] == "M":
                j += 1
            runs.append((i, j))
            i = j
        else:
            i += 1
    return runs


def log(x):
    return math.log(x) if x > 0 else -math.inf


def viterbi_path(seq, trans, match, insert):
    """Looping Viterbi alignment in log space, for training only. Returns per residue
    ('M', j), ('I', j) or ('L', 0) for the loops."""
    K = HELIX_K
    L = len(seq)
    lt = [[log(v) for v in row] for row in trans]
    lm = [[log(v) for v in row] for row in match]
    li = [[log(v) for v in row] for row in insert]
    loop_e = log(1.0 / 26)
    lss, lee = log(TRANSSS), log(TRANSEE)
    NEG = -math.inf
    # states per row i (after emitting residue i): S, M1..MK, I0..IK, D1..DK, E
    S = [NEG] * (L + 1)
    M = [[NEG] * (K + 2) for _ in range(L + 1)]
    I = [[NEG] * (K + 1) for _ in range(L + 1)]
    D = [[NEG] * (K + 2) for _ in range(L + 1)]
    E = [NEG] * (L + 1)
    bM = [[None] * (K + 2) for _ in range(L + 1)]
    bI = [[None] * (K + 1) for _ in range(L + 1)]
    bD = [[None] * (K + 2) for _ in range(L + 1)]
    bE = [None] * (L + 1)
    # row 0: begin (S before any residue) and deletes from it
    S[0] = 0.0
    for j in range(1, K + 1):
        cands = [(S[0] + lt[0][2] if j == 1 else NEG, "B"), ]
        if j > 1:
            cands = [(M[0][j - 1] + lt[j - 1][2], "M"), (D[0][j - 1] + lt[j - 1][6], "D")]
        D[0][j], bD[0][j] = max(cands)
    for i in range(1, L + 1):
        a = ord(seq[i - 1]) - 65
        S[i] = S[i - 1] + loop_e + lss if i < L else NEG
        for j in range(1, K + 1):
            src_m = S[i - 1] if j == 1 else M[i - 1][j - 1]
            c = [(src_m + lt[j - 1][0], "M" if j > 1 else "S"),
                 (I[i - 1][j - 1] + lt[j - 1][3], "I"),
                 (D[i - 1][j - 1] + lt[j - 1][4] if j > 1 else NEG, "D")]
            best, ptr = max(c)
            M[i][j], bM[i][j] = best + lm[j][a], ptr
        for j in range(0, K + 1):
            src_m = S[i - 1] if j == 0 else M[i - 1][j]
            c = [(src_m + lt[j][1], "M" if j > 0 else "S"), (I[i - 1][j] + lt[j][5], "I")]
            best, ptr = max(c)
            I[i][j], bI[i][j] = best + li[j][a], ptr
        for j in range(1, K + 1):
            src_m = S[i] if j == 1 else M[i][j - 1]
            c = [(src_m + lt[j - 1][2], "M" if j > 1 else "S"),
                 (D[i][j - 1] + lt[j - 1][6] if j > 1 else NEG, "D")]
            D[i][j], bD[i][j] = max(c)
        c = [(M[i - 1][K] + lt[K][0], "M"), (I[i - 1][K] + lt[K][3], "I"),
             (D[i - 1][K] + lt[K][4], "D"), (E[i - 1] + lee, "E")]
        best, ptr = max(c)
        E[i], bE[i] = best + loop_e, ptr
    c = [(M[L][K] + lt[K][0], "M"), (I[L][K] + lt[K][3], "I"), (D[L][K] + lt[K][4], "D"),
         (E[L] + lee, "E")]
    best, state = max(c)
    if best == NEG:
        return None
    # trace back
    out = []
    i, j = L, K
    while i > 0:
        if state == "E":
            out.append(("L", 0))
            state = bE[i]
            i -= 1
            j = K
        elif state == "M":
            out.append(("M", j))
            state = bM[i][j]
            i -= 1
            j -= 1
        elif state == "I":
            out.append(("I", j))
            state = bI[i][j]
            i -= 1
        elif state == "D":
            state = bD[i][j]
            j -= 1
        elif state == "S":
            out.append(("L", 0))
            i -= 1
        else:
            break
    out.reverse()
    return out


def normalise(row):
    s = sum(row)
    return [v / s for v in row]


def finish_row(counts, prior, is_match):
    """Pseudocounts, the rare-letter floor, and for match rows the hydrophobic share."""
    total = sum(counts)
    row = [(counts[k] + HELIX_PSEUDO * prior[k]) / (total + HELIX_PSEUDO) for k in range(26)]
    for k, c in enumerate(LETTERS):
        if c in RARE:
            row[k] = 0.0
    row = normalise(row)
    if is_match:
        lo, hi = HYDROPHOBIC_RANGE
        h = sum(row[LETTERS.index(c)] for c in HYDROPHOBIC)
        target = min(max(h, lo + 0.005), hi - 0.005)
        if target != h:
            for k, c in enumerate(LETTERS):
                if c in HYDROPHOBIC:
                    row[k] *= target / h
                else:
                    row[k] *= (1 - target) / (1 - h)
    scale = 1 - len(RARE) * RARE_FLOOR
    row = [v * scale for v in row]
    for k, c in enumerate(LETTERS):
        if c in RARE:
            row[k] = RARE_FLOOR
    return row


def estimate_helix(records, half):
    segments = []
    core_counts = [[0] * 26 for _ in range(HELIX_K + 1)]
    helix_comp = [0] * 26
    for acc, kind, seq, labels in records:
        if kind not in ("TM", "SP+TM") or (half != "all" and tm_half(acc) != half):
            continue
        for a, b in helix_runs(labels):
            seg = seq[a:b]
            if not all(c in STANDARD for c in seq[max(0, a - HELIX_FLANK):b + HELIX_FLANK]):
                continue
            for c in seg:
                helix_comp[LETTERS.index(c)] += 1
            segments.append(seq[max(0, a - HELIX_FLANK):b + HELIX_FLANK])
            if b - a >= HELIX_K:
                start = a + (b - a - HELIX_K) // 2
                for p in range(HELIX_K):
                    core_counts[p + 1][LETTERS.index(seq[start + p])] += 1
    prior = normalise([v + 1e-9 for v in helix_comp])
    trans = [list(r) for r in HELIX_TRANS]
    for k in range(3):
        trans[0][k] = HELIX_TRANS[0][k] * (1 - TRANSSS)
    fixed_match = {0: [1.0 / 26] * 26, 11: parse_prob_row(MATCH11)}
    fixed_insert = {0: parse_prob_row(INSERT0)}
    match = [fixed_match[p] if p in fixed_match else finish_row(core_counts[p], prior, True)
             for p in range(HELIX_K + 1)]
    insert = [fixed_insert[p] if p in fixed_insert else finish_row([0] * 26, prior, False)
              for p in range(HELIX_K + 1)]
    for it in range(HELIX_ITERATIONS):
        mc = [[0] * 26 for _ in range(HELIX_K + 1)]
        ic = [[0] * 26 for _ in range(HELIX_K + 1)]
        aligned = 0
        for seg in segments:
            path = viterbi_path(seg, trans, match, insert)
            if path is None:
                continue
            aligned += 1
            for (state, j), c in zip(path, seg):
                if state == "M":
                    mc[j][LETTERS.index(c)] += 1
                elif state == "I":
                    ic[j][LETTERS.index(c)] += 1
        match = [fixed_match[p] if p in fixed_match else finish_row(mc[p], prior, True)
                 for p in range(HELIX_K + 1)]
        insert = [fixed_insert[p] if p in fixed_insert else finish_row(ic[p], prior, False)
                  for p in range(HELIX_K + 1)]
        print("helix training pass %d: %d of %d segments aligned" % (it + 1, aligned, len(segments)),
              file=sys.stderr)
    return match, insert, len(segments)


# ---------------------------------------------------------------------------------------------
# Margin training of the helix emissions. The generative rows above slide along one trade-off:
# they score labelled helices and the hydrophobic stretches of soluble proteins alike. Starting
# from them, the free rows are moved by subgradient steps on a margin loss over windows scored
# exactly as the search scores them (looping Viterbi log-odds of 22 residues, fixed cutoff):
#   - every helix-free protein: its best window should score a margin below the cutoff;
#   - every labelled helix: its best window (one covering at least 17 of its residues) a margin above;
#   - every stretch between neighbouring helices (and before the first, after the last): when it
#     holds whole windows, its best one a margin below the cutoff, otherwise (a short loop) its
#     lowest window centred in the loop, so that the search closes the run there.
# The Viterbi score is linear in the log emissions along its best path, so the subgradient of a
# window's score is the count of letters its path emits per state.

HELIX_WINDOW = 22
# The margins and the weight of each group of terms (each term averaged over its group; only the
# ratios of the weights matter, since the steps are Adam steps). --margin overrides them by name
# for measurements.
HELIX_MARGIN = dict(
    below=3.0,       # helix-free windows and stretches: this far below the cutoff
    above=3.0,       # labelled helices: this far above
    negatives=2.5,   # helix-free records of the topology set
    signal=2.5,      # records without membrane segments of the signal-peptide set
    helices=2.25,
    gaps=1.0,
)
HELIX_PASSES = 150
HELIX_RATE = 0.1                  # Adam step on the log emissions
HELIX_REFRESH = 5                 # every so many passes all negative windows are rescored ...
HELIX_CANDIDATES = 6              # ... and the best so many per protein are followed in between
HELIX_LOG_RANGE = 14.0            # no letter below exp(-14) times its row's largest
# The rows shipped are the average of the rows over the second half of the passes.
HELIX_CHUNK = 4096


def helix_log_model(match, insert):
    import numpy as np
    trans = np.array(HELIX_TRANS, float)
    trans[0, :3] *= (1 - TRANSSS)
    with np.errstate(divide="ignore"):
        return np.log(trans), np.log(np.array(match, float)), np.log(np.array(insert, float))


def helix_viterbi(X, lt, lm, li, keep=False):
    """Looping Viterbi log probability of every 22-residue window in X (rows of letter indices),
    the recursion of the search in log space; each row's delete chain as a running maximum.
    With keep, also the pointers (match: 0 match/start, 1 insert, 2 delete, 3 end loop;
    insert: 0 match, 1 insert; delete: 0 match, 2 delete)."""
    import numpy as np
    K, W, NEG = HELIX_K, HELIX_WINDOW, -np.inf
    B = X.shape[0]
    lu, lss, lee = math.log(1.0 / 26), math.log(TRANSSS), math.log(TRANSEE)
    tmm, tim, tdm = lt[0:K + 1, 0], lt[0:K + 1, 3], lt[0:K + 1, 4]
    tmi, tii, tmd, tdd = lt[0:K + 1, 1], lt[0:K + 1, 5], lt[0:K, 2], lt[:, 6]
    T = np.concatenate([[0.0], np.cumsum(tdd[1:K])])
    lmT = np.ascontiguousarray(lm[1:K + 1].T)
    liT = np.ascontiguousarray(li.T)

    def deletes(Mrow):
        v = Mrow[:, 0:K] + tmd - T
        cm = np.maximum.accumulate(v, axis=1)
        D = np.full((B, K + 2), NEG)
        D[:, 1:K + 1] = cm + T
        pd = None
        if keep:
            pd = np.zeros((B, K + 2), np.int8)
            pd[:, 2:K + 1] = np.where(v[:, 1:] >= cm[:, :-1], 0, 2)
        return D, pd

    M = np.full((B, K + 2), NEG)
    I = np.full((B, K + 1), NEG)
    M[:, 0] = 0.0
    D, _ = deletes(M)
    if keep:
        pM = np.zeros((W + 2, B, K + 2), np.int8)
        pI = np.zeros((W + 2, B, K + 1), np.int8)
        pD = np.zeros((W + 2, B, K + 2), np.int8)
    for i in range(1, W + 1):
        c = X[:, i - 1]
        Mn = np.empty((B, K + 2))
        Mn[:, 0] = M[:, 0] + (lu + lss) if i < W else NEG
        a, b, d = M[:, 0:K + 1] + tmm, I + tim, D[:, 0:K + 1] + tdm
        best = np.maximum(np.maximum(a, b), d)
        e = M[:, K + 1] + lee
        if keep:
            ptr = np.where(b > a, 1, 0).astype(np.int8)
            ptr[d > np.maximum(a, b)] = 2
            ptr[:, K][e > best[:, K]] = 3
        best[:, K] = np.maximum(best[:, K], e)
        best[:, :K] += lmT[c]
        best[:, K] += lu
        Mn[:, 1:] = best
        a, b = M[:, 0:K + 1] + tmi, I + tii
        In = np.maximum(a, b) + liT[c]
        Dn, pd = deletes(Mn)
        if keep:
            pM[i, :, 1:] = ptr
            pI[i] = b > a
            pD[i] = pd
        M, I, D = Mn, In, Dn
    a, b, d, e = lt[K, 0] + M[:, K], lt[K, 3] + I[:, K], lt[K, 4] + D[:, K], lee + M[:, K + 1]
    best = np.maximum(np.maximum(a, b), np.maximum(d, e))
    if not keep:
        return best
    ptr = np.zeros(B, np.int8)
    cur = a.copy()
    for code, v in ((1, b), (2, d), (3, e)):
        m = v > cur
        cur = np.where(m, v, cur)
        ptr[m] = code
    pM[W + 1, :, K + 1] = ptr
    return best, (pM, pI, pD)


def helix_path_counts(X, pointers, coef, cM, cI):
    """Adds coef times the letters each window's best path emits per match and insert state."""
    import numpy as np
    K, W = HELIX_K, HELIX_WINDOW
    pM, pI, pD = pointers
    B = X.shape[0]
    idx = np.arange(B)
    kind = np.zeros(B, np.int8)  # 0 match (or start / end loop), 1 insert, 2 delete
    i, j = np.full(B, W + 1), np.full(B, K + 1)
    alive = np.ones(B, bool)
    for _ in range(W + K + 4):
        if not alive.any():
            break
        m = alive & (kind == 0) & (j >= 1) & (j <= K) & (i >= 1) & (i <= W)
        np.add.at(cM, (j[m], X[idx[m], i[m] - 1]), coef[m])
        m = alive & (kind == 1) & (i >= 1)
        np.add.at(cI, (j[m], X[idx[m], i[m] - 1]), coef[m])
        p = np.zeros(B, np.int8)
        m0, m1, m2 = alive & (kind == 0), alive & (kind == 1), alive & (kind == 2)
        p[m0] = pM[i[m0], idx[m0], j[m0]]
        p[m1] = pI[i[m1], idx[m1], j[m1]]
        p[m2] = pD[i[m2], idx[m2], j[m2]]
        alive &= ~(m0 & (j == 0))
        m0 &= alive
        ni, nj, nk = i.copy(), j.copy(), kind.copy()
        loop, step = m0 & (p == 3), m0 & (p != 3)
        ni[m0] = i[m0] - 1
        nj[step] = j[step] - 1
        nk[step] = p[step]
        nk[loop] = 0
        ni[m1] = i[m1] - 1
        nk[m1] = np.where(p[m1] == 1, 1, 0)
        nj[m2] = j[m2] - 1
        nk[m2] = np.where(p[m2] == 2, 2, 0)
        i, j, kind = ni, nj, nk


_HELIX_SETS = {}


def _helix_score_chunk(task):
    import numpy as np
    name, sel, lt, lm, li = task
    X = _HELIX_SETS[name][sel]
    bg = np.array(HELIX_BG)
    with np.errstate(divide="ignore", invalid="ignore"):
        return helix_viterbi(X, lt, lm, li) - np.log(bg)[X].sum(1)


def helix_scores(pool, name, model, sel=None):
    """Log-odds of the windows of one prepared set (or of the rows sel of it), in chunks."""
    import numpy as np
    n = len(_HELIX_SETS[name]) if sel is None else len(sel)
    tasks = [(name, slice(k, min(k + HELIX_CHUNK, n)) if sel is None else sel[k:k + HELIX_CHUNK])
             + tuple(model) for k in range(0, n, HELIX_CHUNK)]
    return np.concatenate(pool.map(_helix_score_chunk, tasks)) if tasks else np.zeros(0)


def letter_indices(seq):
    import numpy as np
    return np.frombuffer(seq.encode("ascii"), np.uint8).astype(np.int64) - 65


def window_rows(x):
    """The windows the search scores: starts 0 .. len - 23."""
    import numpy as np
    n = len(x) - HELIX_WINDOW
    if n <= 0:
        return np.zeros((0, HELIX_WINDOW), np.int64)
    return np.lib.stride_tricks.sliding_window_view(x, HELIX_WINDOW)[:n]


def helix_training_sets(topologies, sp_records, half):
    """Negatives (searched sequence, source: 0 topology set, 1 signal-peptide set) and membrane
    proteins (searched sequence, helices). Sequences are searched after a labelled signal peptide,
    as the program does after a predicted one; signal-peptide records that also occur in the
    topology set are left out, so a held-out half stays held out."""
    negatives, sources, membrane = [], [], []
    topology_acc = {r[0] for r in topologies}
    for acc, kind, seq, labels in topologies:
        if half != "all" and tm_half(acc) != half:
            continue
        sp = labels.rfind("S") + 1
        if kind in ("TM", "SP+TM"):
            membrane.append((letter_indices(seq[sp:]),
                             [(a - sp, b - sp) for a, b in helix_runs(labels) if a >= sp]))
        else:
            negatives.append(letter_indices(seq[sp:]))
            sources.append(0)
    for acc, kingdom, kind, part, seq, labels in sp_records:
        if acc in topology_acc or "M" in labels or kind not in ("SP", "NO_SP"):
            continue
        sp = labels.rfind("S") + 1 if kind == "SP" else 0
        negatives.append(letter_indices(seq[sp:]))
        sources.append(1)
    return negatives, sources, membrane


def helix_window_groups(membrane):
    """Window rows of the membrane proteins (concatenated) and, as index arrays into them, the
    windows of each helix, of each long stretch between helices and of each short loop."""
    import numpy as np
    K, W = HELIX_K, HELIX_WINDOW
    rows, helices, stretches, loops = [], [], [], []
    offset = 0
    for x, runs in membrane:
        X = window_rows(x)
        n = len(X)
        rows.append(X)
        if n == 0:
            continue
        for a, b in runs:
            lo, hi = max(0, a - 5), min(n - 1, b - 17)
            if hi < lo:
                lo = hi = min(max(0, (a + b) // 2 - 11), n - 1)
            helices.append(offset + np.arange(lo, hi + 1))
        edges = [(-10 ** 9, 0)] + runs + [(len(x), 10 ** 9)]
        for (a0, b0), (a1, b1) in zip(edges[:-1], edges[1:]):
            free = range(max(0, b0), min(n, a1 - W + 1))
            if len(free):
                stretches.append(offset + np.arange(free.start, free.stop))
            elif b0 > 0 and a1 < len(x):
                mid = (b0 + a1) // 2 - 11
                lo = min(max(0, min(mid, b0 - 11)), n - 1)
                hi = max(min(n - 1, max(mid, a1 - 11)), lo)
                loops.append(offset + np.arange(lo, hi + 1))
        offset += n
    return np.concatenate(rows), helices, stretches, loops


def train_helix_margin(topologies, sp_records, half, match0, insert0, jobs, setting):
    import numpy as np
    from multiprocessing import Pool
    standard = np.array([LETTERS.index(c) for c in STANDARD])
    negatives, sources, membrane = helix_training_sets(topologies, sp_records, half)
    sources = np.array(sources)
    NX, owner = [], []
    for k, x in enumerate(negatives):
        X = window_rows(x)
        ok = np.isin(X, standard).all(1)
        NX.append(X[ok])
        owner.append(np.full(int(ok.sum()), k))
    NX, owner = np.concatenate(NX), np.concatenate(owner)
    MX, helices, stretches, loops = helix_window_groups(membrane)
    m_ok = np.isin(MX, standard).all(1)
    print("helix margin training: %d helix-free proteins (%d windows), %d membrane proteins with "
          "%d helices, %d stretches, %d short loops" % (len(negatives), len(NX), len(membrane),
                                                       len(helices), len(stretches), len(loops)),
          file=sys.stderr)
    free_match = [p for p in range(1, HELIX_K + 1) if p != 11]
    free_insert = list(range(1, HELIX_K + 1))
    theta = np.log(np.concatenate([np.array(match0)[free_match][:, standard],
                                   np.array(insert0)[free_insert][:, standard]]))
    n_match = len(free_match)
    margin_below, margin_above = setting["below"], setting["above"]
    weight_neg = np.where(sources == 0, setting["negatives"] / max(1, (sources == 0).sum()),
                          setting["signal"] / max(1, (sources == 1).sum()))

    def rows_of(theta):
        match, insert = [list(r) for r in match0], [list(r) for r in insert0]
        p = np.exp(theta - theta.max(1, keepdims=True))
        p /= p.sum(1, keepdims=True)
        for r, pos in enumerate(free_match + free_insert):
            row = [RARE_FLOOR] * 26
            for k, letter in enumerate(standard):
                row[letter] = float(p[r, k]) * (1 - len(RARE) * RARE_FLOOR)
            (match if r < n_match else insert)[pos] = row
        return match, insert, p

    def best_of(scores, groups, lowest=False):
        out = []
        for g in groups:
            s = scores[g]
            s = np.where(np.isnan(s), np.inf if lowest else -np.inf, s)
            k = int(np.argmin(s) if lowest else np.argmax(s))
            out.append((g[k], s[k]))
        return out

    # The rows keep their shape after every step: no letter more than HELIX_LOG_RANGE below its
    # row's largest, L stays the most probable letter of the match rows where it is so in the
    # generative rows, and the hydrophobic share of every match row stays within its bounds.
    l_rows = [r for r in range(n_match) if int(np.argmax(theta[r])) == STANDARD.index("L")]
    hydro = np.array([c in HYDROPHOBIC for c in STANDARD])
    lo, hi = HYDROPHOBIC_RANGE
    col_l = STANDARD.index("L")

    def keep_shape(theta):
        theta = np.maximum(theta, theta.max(1, keepdims=True) - HELIX_LOG_RANGE)
        for r in l_rows:
            other = np.max(np.delete(theta[r], col_l))
            if theta[r, col_l] < other + 1e-3:
                theta[r, col_l] = other + 1e-3
        for r in range(n_match):
            q = np.exp(theta[r] - theta[r].max())
            q /= q.sum()
            h = q[hydro].sum()
            target = min(max(h, lo + 0.005), hi - 0.005)
            if target != h:
                theta[r] = theta[r] + np.where(hydro, math.log(target / h),
                                               math.log((1 - target) / (1 - h)))
        return theta

    theta = keep_shape(theta)
    average = theta
    m1, m2 = np.zeros_like(theta), np.zeros_like(theta)
    _HELIX_SETS["neg"], _HELIX_SETS["mem"] = NX, MX
    with Pool(jobs) as pool:
        candidates = None
        for it in range(HELIX_PASSES):
            match, insert, p = rows_of(theta)
            model = helix_log_model(match, insert)
            if it % HELIX_REFRESH == 0:
                s = helix_scores(pool, "neg", model)
                order = np.lexsort((-s, owner))
                first = np.searchsorted(owner[order], np.arange(len(negatives)))
                rank = np.arange(len(order)) - first[owner[order]]
                candidates = order[rank < HELIX_CANDIDATES]
                above = np.zeros(len(negatives), bool)
                above[owner[s > HELIX_CUTOFF]] = True
                print("pass %3d: helix-free topology records above the cutoff %.1f%%" % (
                    it, 100.0 * above[sources == 0].mean()), file=sys.stderr)
            cs = helix_scores(pool, "neg", model, candidates)
            ms = helix_scores(pool, "mem", model)
            ms[~m_ok] = np.nan
            picked, coef = [], []
            co = owner[candidates]
            order = np.lexsort((-cs, co))
            firsts = order[np.r_[True, co[order][1:] != co[order][:-1]]]
            for k in firsts:
                if cs[k] > HELIX_CUTOFF - margin_below:
                    picked.append(NX[candidates[k]])
                    coef.append(weight_neg[co[k]])
            for row, score in best_of(ms, helices):
                if np.isfinite(score) and score < HELIX_CUTOFF + margin_above:
                    picked.append(MX[row])
                    coef.append(-setting["helices"] / len(helices))
            gaps = best_of(ms, stretches) + best_of(ms, loops, lowest=True)
            for row, score in gaps:
                if np.isfinite(score) and score > HELIX_CUTOFF - margin_below:
                    picked.append(MX[row])
                    coef.append(setting["gaps"] / len(gaps))
            cM, cI = np.zeros((HELIX_K + 2, 26)), np.zeros((HELIX_K + 1, 26))
            if picked:
                S = np.stack(picked)
                _, pointers = helix_viterbi(S, *model, keep=True)
                helix_path_counts(S, pointers, np.array(coef), cM, cI)
            g = np.concatenate([cM[free_match][:, standard], cI[free_insert][:, standard]])
            grad = g - g.sum(1, keepdims=True) * p
            m1 = 0.9 * m1 + 0.1 * grad
            m2 = 0.999 * m2 + 0.001 * grad ** 2
            theta = theta - HELIX_RATE * (m1 / (1 - 0.9 ** (it + 1))) / (
                np.sqrt(m2 / (1 - 0.999 ** (it + 1))) + 1e-8)
            theta = keep_shape(theta)
            if it >= HELIX_PASSES // 2:
                n_avg = it - HELIX_PASSES // 2 + 1
                average = theta.copy() if n_avg == 1 else average + (theta - average) / n_avg
    match, insert, _ = rows_of(keep_shape(average))
    return match, insert


def write_helix_table(path, match, insert, n_segments, half, setting):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("# transmembrane-helix model (made by estimate_models.py)\n")
        f.write("# emissions from %d helix segments (records: %s), then margin-trained against\n"
                "# helix-free records; transitions held fixed\n" % (n_segments, half))
        f.write("# margin training: %s\n" % ", ".join("%s %r" % kv for kv in setting.items()))
        f.write("size\t%d\nalphabet\t%s\n" % (HELIX_K, LETTERS))
        f.write("transss\t%r\ntransee\t%r\n" % (TRANSSS, TRANSEE))
        f.write("cutoff\t%r\naccuracy\t%r\n" % (HELIX_CUTOFF, HELIX_ACCURACY))
        f.write("# row 0 of the transitions before the start-loop exit factor (1 - transss)\n")
        f.write("bgprob\t%s\n" % "\t".join(repr(v) for v in HELIX_BG))
        f.write("#\tp\tTMM\tTMI\tTMD\tTIM\tTDM\tTII\tTDD\n")
        for p, row in enumerate(HELIX_TRANS):
            f.write("trans\t%d\t%s\n" % (p, "\t".join(repr(v) for v in row)))
        f.write("#\tp\t%s\n" % "\t".join(LETTERS))
        for p, row in enumerate(match):
            f.write("match\t%d\t%s\n" % (p, "\t".join(repr(v) for v in row)))
        for p, row in enumerate(insert):
            f.write("insert\t%d\t%s\n" % (p, "\t".join(repr(v) for v in row)))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--signal-peptides", required=True)
    ap.add_argument("--helices", required=True)
    ap.add_argument("--out")
    ap.add_argument("--sp-partitions", default="0,1")
    ap.add_argument("--tm-half", default="all", choices=("all", "even", "odd"))
    ap.add_argument("--evaluate-sp", action="store_true")
    ap.add_argument("--jobs", type=int, default=8, help="worker processes (the result does not depend on it)")
    ap.add_argument("--margin", default="", metavar="NAME=VALUE,...",
                    help="override settings of the helix margin training (%s), for measurements"
                         % ", ".join(HELIX_MARGIN))
    args = ap.parse_args()
    margin = dict(HELIX_MARGIN)
    for item in filter(None, args.margin.split(",")):
        key, _, value = item.partition("=")
        if key not in margin:
            ap.error("--margin: unknown setting %s" % key)
        margin[key] = float(value)

    records = list(read_signal_peptides(args.signal_peptides))
    chosen = choose_sp_settings(records, verbose=args.evaluate_sp)
    if args.evaluate_sp:
        evaluate_sp(records, chosen)
        return
    if not args.out:
        ap.error("--out is required")
    os.makedirs(args.out, exist_ok=True)
    partitions = {int(p) for p in args.sp_partitions.split(",")}
    for name, model in SP_MODELS.items():
        windows = sp_windows(records, model, partitions)
        rows = estimate_sp_counts(model, windows, *chosen[name])
        write_sp_table(os.path.join(args.out, name + ".tsv"), name, model, rows, len(windows),
                       partitions, chosen[name])
        print("%s: %d training windows" % (name, len(windows)), file=sys.stderr)
    topologies = list(read_topologies(args.helices))
    match, insert, n = estimate_helix(topologies, args.tm_half)
    match, insert = train_helix_margin(topologies, records, args.tm_half, match, insert, args.jobs,
                                       margin)
    write_helix_table(os.path.join(args.out, "tmh.tsv"), match, insert, n, args.tm_half, margin)


if __name__ == "__main__":
    main()
