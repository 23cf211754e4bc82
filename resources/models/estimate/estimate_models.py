#!/usr/bin/env python3
"""Estimates the count rows of the three signal-peptide weight matrices and the emission rows of
the transmembrane-helix model, and writes the model text tables the build turns into model files.

Inputs are named by path; nothing is fetched. Usage:

    estimate_models.py --signal-peptides train_partitions_0_1.fasta.gz \
                       --helices <topologies>.3line.gz --out resources/models/tables \
                       [--sp-partitions 0,1] [--tm-half all|even|odd] [--evaluate-sp]

--sp-partitions and --tm-half restrict the training records (for held-out measurements);
--evaluate-sp prints two-fold figures for the signal-peptide matrices (train on one partition,
test on the other) and writes nothing.

Only the standard library is used, so the tables can be remade anywhere with Python 3.8+.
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

# Pseudocount weight, in windows, spread over the standard letters by background frequency.
SP_PSEUDO_WINDOWS = 8.0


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


def estimate_sp_counts(model, windows):
    xdim, n = model["xdim"], model["n"]
    freq = model["aafrequency"]
    std_bg = [freq[LETTERS.index(c)] if c in STANDARD else 0 for c in LETTERS]
    bg_total = sum(std_bg)
    rows = []
    for i in range(xdim):
        if i in model["fixed"]:
            rows.append(parse_row(model["fixed"][i]))
            continue
        observed = [0] * 26
        for w in windows:
            observed[LETTERS.index(w[i])] += 1
        weights = [observed[k] + SP_PSEUDO_WINDOWS * std_bg[k] / bg_total for k in range(26)]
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


def write_sp_table(path, name, model, rows, n_windows, partitions):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("# signal-peptide weight matrix %s (made by estimate_models.py)\n" % name)
        f.write("# count rows from %d training windows of partitions %s, scaled to %d\n"
                % (n_windows, ",".join(map(str, sorted(partitions))), model["n"]))
        f.write("xdim\t%d\ncpos\t%d\n" % (model["xdim"], model["cpos"]))
        f.write("cutoff\t%r\nuppercut\t%r\nfn\t%r\n" % (model["cutoff"], model["uppercut"], model["fn"]))
        f.write("aacount\t%d\n" % model["aacount"])
        f.write("aafrequency\t%s\n" % "\t".join(map(str, model["aafrequency"])))
        f.write("#\tpos\t%s\n" % "\t".join(LETTERS))
        for i, row in enumerate(rows):
            f.write("count\t%d\t%s\n" % (i, "\t".join(map(str, row))))


def evaluate_sp(records):
    print("signal peptides, two-fold: train on one partition, test on the other")
    print("%-8s %-5s %8s %8s %8s %8s %8s" % ("group", "test", "SPs", "found", "exact", "non-SP", "false+"))
    for name, model in SP_MODELS.items():
        pooled = [0, 0, 0, 0, 0]
        for train, test in ((0, 1), (1, 0)):
            windows = sp_windows(records, model, {train})
            scores = sp_scores(model, estimate_sp_counts(model, windows))
            sp = found = exact = neg = fp = 0
            for acc, kingdom, kind, part, seq, labels in records:
                if kingdom != model["kingdom"] or part != test or kind not in ("SP", "NO_SP"):
                    continue
                pos, prob, raw = sp_predict(model, scores, seq)
                if kind == "SP":
                    sp += 1
                    found += prob > 0.5
                    exact += pos == cleavage_site(labels)
                else:
                    neg += 1
                    fp += prob > 0.5
            print("%-8s %-5s %8d %7.1f%% %7.1f%% %8d %7.1f%%" % (
                name, test, sp, 100.0 * found / max(sp, 1), 100.0 * exact / max(sp, 1), neg,
                100.0 * fp / max(neg, 1)))
            pooled = [a + b for a, b in zip(pooled, (sp, found, exact, neg, fp))]
        sp, found, exact, neg, fp = pooled
        print("%-8s %-5s %8d %7.1f%% %7.1f%% %8d %7.1f%%" % (
            name, "both", sp, 100.0 * found / sp, 100.0 * exact / sp, neg, 100.0 * fp / neg))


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


def write_helix_table(path, match, insert, n_segments, half):
    with open(path, "w", encoding="ascii", newline="\n") as f:
        f.write("# transmembrane-helix model (made by estimate_models.py)\n")
        f.write("# emissions from %d helix segments (records: %s), transitions held fixed\n"
                % (n_segments, half))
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
    args = ap.parse_args()

    records = list(read_signal_peptides(args.signal_peptides))
    if args.evaluate_sp:
        evaluate_sp(records)
        return
    if not args.out:
        ap.error("--out is required")
    os.makedirs(args.out, exist_ok=True)
    partitions = {int(p) for p in args.sp_partitions.split(",")}
    for name, model in SP_MODELS.items():
        windows = sp_windows(records, model, partitions)
        rows = estimate_sp_counts(model, windows)
        write_sp_table(os.path.join(args.out, name + ".tsv"), name, model, rows, len(windows), partitions)
        print("%s: %d training windows" % (name, len(windows)), file=sys.stderr)
    match, insert, n = estimate_helix(list(read_topologies(args.helices)), args.tm_half)
    write_helix_table(os.path.join(args.out, "tmh.tsv"), match, insert, n, args.tm_half)


if __name__ == "__main__":
    main()
