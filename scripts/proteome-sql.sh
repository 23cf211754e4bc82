#!/bin/sh
# Writes SQL that loads one proteome (a protein FASTA file, gzip-compressed or not) into the
# request handler's tables (the schema of tests/server/schema.sql), as one organism:
#   proteome-sql.sh FILE GENOME_NO [ORGANISM] | psql ...
# Headers in UniProt form (">sp|P69776|LPP_ECOLI Name OS=Organism OX=... GN=lpp ...") give the
# accession, the gene name as short name, the name and the organism; NCBI headers
# (">NP_414542.1 Name [Organism]") give the accession, the name and the organism. Without
# ORGANISM the first record's organism names the genome. Record i of genome g gets the number
# g * 1000000 + i in every table, so several proteomes load side by side (g up to 2000).
set -eu

if [ $# -lt 2 ] || [ $# -gt 3 ]; then
    echo "usage: $0 FILE GENOME_NO [ORGANISM]" >&2
    exit 2
fi
file=$1
genome=$2
organism=${3:-}
case "$genome" in
'' | *[!0-9]*)
    echo "$0: GENOME_NO must be a number" >&2
    exit 2
    ;;
esac
if [ "$genome" -lt 1 ] || [ "$genome" -gt 2000 ]; then
    echo "$0: GENOME_NO must lie between 1 and 2000" >&2
    exit 2
fi

case "$file" in
*.gz) reader="gzip -dc" ;;
*) reader="cat" ;;
esac

$reader "$file" | LC_ALL=C awk -v genome="$genome" -v organism="$organism" '
function copytext(s) {
    gsub(/\\/, "\\\\", s)
    gsub(/\t/, "\\t", s)
    gsub(/\r/, "\\r", s)
    return s
}
function field(s) { return s == "" ? "\\N" : copytext(s) }
function sqltext(s) { gsub(/'\''/, "'\'''\''", s); return "'\''" s "'\''" }
function flush() {
    if (!have)
        return
    n++
    acc[n] = a; short[n] = gn; name[n] = nm; seq[n] = sq
    have = 0
}
/^>/ {
    flush()
    have = 1
    header = substr($0, 2)
    sub(/\r$/, "", header)
    a = ""; gn = ""; nm = ""; sq = ""; os = ""
    split(header, words, " ")
    id = words[1]
    rest = substr(header, length(id) + 2)
    if (id ~ /^(sp|tr)\|/) {
        split(id, parts, "|")
        a = parts[2]
        nm = rest
        sub(/ OS=.*$/, "", nm)
        if (match(rest, / OS=[^=]* OX=/))
            os = substr(rest, RSTART + 4, RLENGTH - 8)
        if (match(rest, / GN=[^ ]+/))
            gn = substr(rest, RSTART + 4, RLENGTH - 4)
        if (gn == "")
            gn = parts[3]
    } else {
        a = id
        nm = rest
        if (match(rest, / \[[^]]*\]$/)) {
            os = substr(rest, RSTART + 2, RLENGTH - 3)
            nm = substr(rest, 1, RSTART - 1)
        }
    }
    if (organism == "" && os != "")
        organism = os
    next
}
have {
    line = $0
    gsub(/[ \t\r]/, "", line)
    sq = sq line
}
END {
    flush()
    if (organism == "")
        organism = "unknown organism"
    base = genome * 1000000
    print "BEGIN;"
    print "INSERT INTO genome (genome_no, genome_name, protein_number) VALUES (" genome ", " \
          sqltext(organism) ", " n ");"
    print "COPY protein (protein_no, genome_no, protein_acc, short_name, protein_name) FROM stdin;"
    for (i = 1; i <= n; i++)
        print (base + i) "\t" genome "\t" field(acc[i]) "\t" field(short[i]) "\t" field(name[i])
    print "\\."
    print "COPY protein_state (protein_state_no, protein_no) FROM stdin;"
    for (i = 1; i <= n; i++)
        print (base + i) "\t" (base + i)
    print "\\."
    print "COPY polypeptide (polypeptide_no, sequence) FROM stdin;"
    for (i = 1; i <= n; i++)
        print (base + i) "\t" field(seq[i])
    print "\\."
    print "COPY polypeptide2protein_state (protein_state_no, polypeptide_no) FROM stdin;"
    for (i = 1; i <= n; i++)
        print (base + i) "\t" (base + i)
    print "\\."
    print "COMMIT;"
}'
