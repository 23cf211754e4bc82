#!/bin/sh
# Writes the SQL that fills the web-service test database: the committed proteome excerpts in
# tests/data/server and, where the developers' shared data sets are present, two whole small
# proteomes besides.
#   web-seed.sh FIXTURE_DIR [SHARED_DATA_DIR]
set -eu
here=$(dirname "$0")
load=$here/../../scripts/proteome-sql.sh
fixtures=$1
shared=${2:-}

sh "$load" "$fixtures/ecoli-k12-excerpt.fasta" 11
sh "$load" "$fixtures/yeast-s288c-excerpt.fasta" 12
if [ -n "$shared" ] && [ -d "$shared/proteomes/ncbi-18-organisms" ]; then
    sh "$load" "$shared/proteomes/ncbi-18-organisms/mgenitalium_proteins.faa.gz" 13
    sh "$load" "$shared/proteomes/ncbi-18-organisms/baphidicola_proteins.faa.gz" 14
fi
