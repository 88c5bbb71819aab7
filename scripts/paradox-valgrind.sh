#!/usr/bin/env bash
# paradox-valgrind.sh [file or folder...]: runs the Paradox fuzz target's inputs under valgrind, which
# sees inside pxlib where the fuzz build's sanitizers do not. Builds fuzz_paradox_replay (no libFuzzer,
# no sanitizers) into build/ (or $BUILD_DIR) and reads through the reader the seeds of
# fuzz/corpus/paradox/ and the corpus the fuzz runs grew in build-fuzz/corpus/paradox/, or the files
# and folders given. Fails on any error valgrind reports (leaks too). Not part of CI.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}

if ! command -v valgrind >/dev/null 2>&1; then
    echo "paradox-valgrind: valgrind is needed; on Debian 12: apt-get install valgrind (scripts/setup.sh)" >&2
    exit 1
fi
"$here/scripts/build.sh" fuzz_paradox_replay

inputs=("$@")
if [ ${#inputs[@]} -eq 0 ]; then
    inputs=("$here/fuzz/corpus/paradox")
    grown=${FUZZ_BUILD_DIR:-$here/build-fuzz}/corpus/paradox
    [ -d "$grown" ] && inputs+=("$grown")
fi
# fuzz/valgrind.supp: what glibc's own loader is reported for when iconv loads a converter.
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    --num-callers=40 --suppressions="$here/fuzz/valgrind.supp" \
    "$build/fuzz/fuzz_paradox_replay" "${inputs[@]}"
