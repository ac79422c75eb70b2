#!/usr/bin/env bash
# Makes the Strong evaluation's tuning data by self-play and tunes on it:
#   tools/strong_tune_data.sh [GAMES] [THREADS] [NODES]
# plays GAMES games (default 9000) of the Strong search against itself at NODES nodes a move (default 5000) on
# THREADS threads (default 4), writes the quiet positions to build/strong_selfplay.txt (about 80 a game; not
# committed), and runs the tuner on them, which writes eval/strong/strong_tuned.inc. Rebuild afterwards: the
# evaluation then uses the tuned weights.
set -euo pipefail
cd "$(dirname "$0")/.."
games=${1:-9000} threads=${2:-4} nodes=${3:-5000}
cmake --build build -j 3 --target strong_tune
build/strong_tune selfplay build/strong_selfplay.txt --games "$games" --threads "$threads" --nodes "$nodes"
build/strong_tune tune build/strong_selfplay.txt --epochs "${EPOCHS:-400}" --out eval/strong/strong_tuned.inc --hand --keep-tables
# The build does not see a new include file appear: the evaluation is compiled again.
touch eval/strong/strong_eval.cpp
