#!/usr/bin/env python3
"""vela-uci's resident memory after a search, by thread count: VmRSS and VmHWM of /proc/PID/status once the
search's bestmove has come, with the Hash option as given.

    python3 tools/uci_memory.py --vela build/vela-uci --threads 1,4 --hash 16

exits with 1 when a figure is over --bound MB (default 100; the engine should stay under it with four threads
and Hash 16).
"""

import argparse
import subprocess
import sys


def status_mb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def measure(vela, threads, hash_mb, movetime):
    engine = subprocess.Popen([vela], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              text=True, bufsize=1)
    for command in (f"setoption name Threads value {threads}", f"setoption name Hash value {hash_mb}",
                    "position startpos moves e2e4 e7e5 g1f3 b8c6", f"go movetime {movetime}"):
        engine.stdin.write(command + "\n")
    engine.stdin.flush()
    for line in engine.stdout:
        if line.startswith("bestmove"):
            break
    figures = status_mb(engine.pid, "VmRSS"), status_mb(engine.pid, "VmHWM")
    engine.stdin.write("quit\n")
    engine.stdin.close()
    engine.wait()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--vela", default="build/vela-uci")
    parser.add_argument("--threads", default="1,4")
    parser.add_argument("--hash", type=int, default=16)
    parser.add_argument("--movetime", type=int, default=3000)
    parser.add_argument("--bound", type=float, default=100.0, help="MB")
    args = parser.parse_args()
    over = False
    for threads in (int(t) for t in args.threads.split(",")):
        rss, peak = measure(args.vela, threads, args.hash, args.movetime)
        print(f"Threads {threads}, Hash {args.hash}: resident {rss:.1f} MB after the search (peak {peak:.1f} MB)")
        over = over or rss > args.bound
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
