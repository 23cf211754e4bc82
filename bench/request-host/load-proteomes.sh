#!/bin/sh
# Fills a request-host database with UniProt reference proteomes (FASTA, gzip or plain), one
# organism per file. The database must already hold src/server/schema.sql; libpq's settings
# (PGHOST, PGPORT, PGUSER, PGDATABASE) choose it, and the user needs write access.
#   load-proteomes.sh "Escherichia coli K-12" UP000000625_83333.fasta.gz \
#                     "Saccharomyces cerevisiae S288C" UP000002311_559292.fasta.gz
set -eu

genome=0
base=$(psql -X -A -t -q -c "SELECT coalesce(max(genome_no), 0) FROM genome")
offset=$(psql -X -A -t -q -c "SELECT coalesce(max(protein_no), 0) FROM protein")
while [ $# -ge 2 ]; do
    name=$1
    file=$2
    shift 2
    genome=$((genome + 1))
    genome_no=$((base + genome))
    # one tab-separated line per record: number, accession, gene name, protein name, sequence
    rows=$(mktemp)
    zcat -f "$file" | awk -v offset="$offset" '
        function flush() {
            if (acc != "")
                printf "%d\t%s\t%s\t%s\t%s\n", offset + n, acc, gene, desc, seq
        }
        /^>/ {
            flush()
            n++
            split($0, bar, "|")
            acc = bar[2]
            rest = substr($0, index($0, " ") + 1)
            desc = rest
            sub(/ OS=.*/, "", desc)
            gene = ""
            if (match(rest, / GN=[^ ]+/))
                gene = substr(rest, RSTART + 4, RLENGTH - 4)
            gsub(/[\t\\]/, " ", desc)
            seq = ""
            next
        }
        { seq = seq $0 }
        END { flush() }
    ' >"$rows"
    count=$(wc -l <"$rows")
    psql -X -q -v ON_ERROR_STOP=1 <<SQL
BEGIN;
CREATE TEMP TABLE staged (no integer, acc text, gene text, name text, seq text);
\copy staged FROM '$rows'
INSERT INTO genome VALUES ($genome_no, '$(printf %s "$name" | sed "s/'/''/g")', $count);
INSERT INTO protein SELECT no, $genome_no, acc, nullif(gene, ''), name FROM staged;
INSERT INTO protein_state SELECT no, no FROM staged;
INSERT INTO polypeptide SELECT no, seq FROM staged;
INSERT INTO polypeptide2protein_state SELECT no, no FROM staged;
COMMIT;
SQL
    rm -f "$rows"
    offset=$((offset + count))
    echo "$name: $count proteins"
done
psql -X -q -c "ANALYZE"
