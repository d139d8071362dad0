#!/usr/bin/env bash
# What the bombs of scripts/fixtures/make-hostile-fixtures cost hexia-split:
#   image bomb: an application PDF with an image of about 11 KB that decodes
#               to 4.8 GB: wall and CPU time, peak memory, size of the claims book
#   zip bomb:   a DOCX of about 400 KB whose main part inflates to 256 MiB:
#               wall and CPU time, peak memory (the office's included, when
#               hexia-split hands the file to it)
# Usage: bench/hostile_inputs.sh [HEXIA-SPLIT] (default: the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
split=${1:-}
if [ -z "$split" ]; then
    cmake --preset release >/dev/null
    cmake --build --preset release --target hexia-split >/dev/null
    split=build/release/src/cli/hexia-split
fi
split=$(realpath "$split")

work=$(mktemp -d /tmp/hexia-hostile-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export HEXIA_HOME=$work/home
mkdir -p "$HEXIA_HOME" "$work/pdf" "$work/docx"

measure() { # NAME FILE
    local name=$1 file=$2
    (cd "$(dirname "$file")" &&
        /usr/bin/time -f "%e %U %S %M" -o "$work/time" "$split" "$(basename "$file")" >/dev/null || true)
    # A failed run (the zip bomb's document fails) adds a line before the figures.
    tail -n 1 "$work/time" | awk -v name="$name" -v size="$(stat -c %s "$file")" \
        '{printf "%s: %d bytes in; %s s wall, %.2f s CPU, peak %d MB\n", name, size, $1, $2 + $3, $4 / 1024}'
}

scripts/fixtures/make-hostile-fixtures --bench-bomb "$work/pdf/申请.pdf"
measure "image bomb" "$work/pdf/申请.pdf"
for book in "$work/pdf/申请/"*.pdf; do
    echo "  $(stat -c %s "$book") bytes  $(basename "$book")"
done

scripts/fixtures/make-hostile-fixtures --bench-zip-bomb "$work/docx/申请.docx"
measure "zip bomb" "$work/docx/申请.docx"
