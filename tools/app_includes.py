#!/usr/bin/env python3
"""The include graph of the window program's files: one edge "a -> b" per module (a .h with its .cpp) that
includes another of app/, then the modules that reach each other in a circle, if any.

    python3 tools/app_includes.py [FOLDER]      the edges as text (FOLDER defaults to app/)
    python3 tools/app_includes.py --dot [FOLDER] the same as a dot graph
    --merge A=B                                 counts header A as module B (a header whose functions B's .cpp
                                                defines, such as shell.h of main.cpp in earlier versions)
The exit status is 1 when some modules form a circle."""

import os
import re
import sys


def edges_of(folder, merged):
    include = re.compile(r'^\s*#\s*include\s+"app/([A-Za-z0-9_]+)\.h"')
    edges = set()
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                m = include.match(line)
                if not m:
                    continue
                a, b = merged.get(stem, stem), merged.get(m.group(1), m.group(1))
                if a != b:
                    edges.add((a, b))
    return sorted(edges)


def circles(edges):
    """The strongly connected groups of more than one module (Tarjan)."""
    graph = {}
    for a, b in edges:
        graph.setdefault(a, []).append(b)
        graph.setdefault(b, [])
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main(argv):
    dot, merged, rest = False, {}, []
    args = iter(argv)
    for a in args:
        if a == "--dot":
            dot = True
        elif a == "--merge":
            name, _, into = next(args).partition("=")
            merged[name] = into
        else:
            rest.append(a)
    folder = rest[0] if rest else os.path.join(os.path.dirname(__file__), "..", "app")
    edges = edges_of(folder, merged)
    groups = circles(edges)
    if dot:
        print("digraph app {")
        for a, b in edges:
            print(f'  "{a}" -> "{b}";')
        print("}")
    else:
        for a, b in edges:
            print(f"{a} -> {b}")
        print(f"{len(edges)} edges")
        for g in groups:
            print("circle: " + " ".join(g))
        if not groups:
            print("no circle")
    return 1 if groups else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
