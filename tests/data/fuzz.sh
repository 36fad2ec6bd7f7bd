#!/usr/bin/env bash
# Builds the data fuzz target with clang (libFuzzer, address and undefined-behaviour sanitizers)
# and runs it for a bounded time on a corpus seeded from the golden records and the shipped data.
# Usage: tests/data/fuzz.sh [seconds, default 60]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
# rapidjson 1.1 offsets a null pointer inside its parse stack (harmless, but UBSan stops on it).
sanitizers="-fsanitize=address,undefined -fno-sanitize=pointer-overflow -fno-sanitize-recover=undefined"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DSL_DATA_FUZZ=ON -DCMAKE_CXX_FLAGS="$sanitizers" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" --target data_records_fuzzer -j8
corpus="$build/data_fuzz_corpus"
mkdir -p "$corpus"
for hex in "$root"/tests/data/golden/*.hex; do
  sed 's/#.*//' "$hex" | xxd -r -p >"$corpus/$(basename "$hex" .hex)"
done
cp "$root"/content/res/data/*.json "$corpus/" 2>/dev/null || true
"$build/tests/data/data_records_fuzzer" -max_total_time="$seconds" -max_len=4096 "$corpus" 2> >(grep -v '^I/main' >&2)
