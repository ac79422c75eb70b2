#!/usr/bin/env python3
"""How vela-uci's reading of its input grows with the input: the time for a line of N MB without a line end (the
engine keeps its first 1 MB and throws the rest away as it reads), and the time for many ("go infinite", "stop")
pairs sent at once to get their bestmoves.

    python3 tools/uci_input_bench.py --vela build/vela-uci

prints one line per size and the pairs' figure; exits with 1 when the time per MB of the largest line is more
than three times that of the smallest (reading that is not linear) or the pairs take longer than 10 s.
"""

import argparse
import subprocess
import sys
import threading
import time

PAIRS_BOUND_S = 10.0
GROWTH_BOUND = 3.0


def long_line_seconds(vela, megabytes):
    """Seconds from the first byte of the line to the engine's answer to the "isready" after it."""
    engine = subprocess.Popen([vela], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    chunk = b"x" * (1 << 20)
    start = time.monotonic()

    def feed():
        for _ in range(megabytes):
            engine.stdin.write(chunk)
        engine.stdin.write(b"\nisready\n")
        engine.stdin.flush()

    writer = threading.Thread(target=feed)
    writer.start()
    for line in engine.stdout:
        if line.strip() == b"readyok":
            break
    seconds = time.monotonic() - start
    writer.join()
    engine.stdin.close()
    engine.wait()
    return seconds


def pairs_seconds(vela, pairs):
    """Seconds from sending the pairs (in one write) to the last of their bestmoves."""
    engine = subprocess.Popen([vela], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    text = "position startpos\n" + "go infinite\nstop\n" * pairs
    start = time.monotonic()
    writer = threading.Thread(target=lambda: (engine.stdin.write(text.encode()), engine.stdin.flush()))
    writer.start()
    answered = 0
    for line in engine.stdout:
        if line.startswith(b"bestmove"):
            answered += 1
            if answered == pairs:
                break
    seconds = time.monotonic() - start
    writer.join()
    engine.stdin.close()
    engine.wait()
    return seconds, answered


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--sizes", default="10,40,80", help="line sizes in MB")
    parser.add_argument("--pairs", type=int, default=1000)
    args = parser.parse_args()

    per_mb = []
    for megabytes in (int(s) for s in args.sizes.split(",")):
        seconds = long_line_seconds(args.vela, megabytes)
        per_mb.append(seconds / megabytes)
        print(f"a line of {megabytes} MB: {seconds:.2f} s ({1000 * seconds / megabytes:.1f} ms per MB)")
    seconds, answered = pairs_seconds(args.vela, args.pairs)
    print(f"{args.pairs} pairs of go infinite and stop: {answered} bestmoves in {seconds:.2f} s")

    failed = False
    if per_mb[-1] > GROWTH_BOUND * per_mb[0]:
        print(f"the time per MB grew {per_mb[-1] / per_mb[0]:.1f} times: not linear", file=sys.stderr)
        failed = True
    if answered != args.pairs or seconds > PAIRS_BOUND_S:
        print(f"the pairs should get {args.pairs} bestmoves within {PAIRS_BOUND_S:.0f} s", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
