#!/usr/bin/env python3
"""The folders' include graph of the game's sources, checked against the floors.

Floors, bottom to top: platform/* < frame < vehicle < world < multiplayer < garage < app. A file may
include headers of its own floor and of the floors below it, never of one above; and the folders'
graph (an arrow from a file's folder to the folder of each header it includes) has no circle.

    tools/check-layout.py [ROOT] [-v]

Exits 1 with the offending includes when a rule is broken; -v prints the folders' graph as well.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

FLOORS = ["platform", "frame", "vehicle", "world", "multiplayer", "garage", "app"]
# Programs of their own beside the game: each may include the platform and itself, and no floor of
# the game includes them.
BESIDE = {"directory": ("platform",)}
TOPS = FLOORS + sorted(BESIDE)
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# Includes that a move already under way takes away; they are reported as waiting, not as faults.
# An entry that no longer matches any include is reported too, so that it is removed.
PENDING = set()


def top_of(folder):
    return folder.split("/", 1)[0]


def floor_of(folder):
    top = top_of(folder)
    return FLOORS.index(top) if top in FLOORS else None


def folder_of(path):
    return path.rsplit("/", 1)[0] if "/" in path else ""


def read_includes(root):
    """(file, header) for each include of a project header by a game source file."""
    found = []
    for top in TOPS:
        base = os.path.join(root, top)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(dirpath, name)
                path = os.path.relpath(full, root).replace(os.sep, "/")
                with open(full, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for header in INCLUDE.findall(text):
                    if top_of(folder_of(header)) in TOPS:
                        found.append((path, header))
    return found


def folder_graph(includes):
    """folder -> folder -> the includes that make that arrow."""
    graph = defaultdict(lambda: defaultdict(list))
    for path, header in includes:
        source, target = folder_of(path), folder_of(header)
        if source != target:
            graph[source][target].append((path, header))
    return graph


def circles(graph):
    """The strongly connected groups of more than one folder (Tarjan), each sorted."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]
    nodes = sorted(set(graph) | {t for targets in graph.values() for t in targets})

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, {})):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(max(1000, 10 * len(nodes)))
    for node in nodes:
        if node not in index:
            visit(node)
    return sorted(groups)


def check(root, pending=PENDING):
    """(faults, notes, graph): faults are lines naming offending includes; notes are not faults."""
    includes = read_includes(root)
    waiting = [inc for inc in includes if inc in pending]
    counted = [inc for inc in includes if inc not in pending]
    graph = folder_graph(counted)
    faults, notes = [], []

    for path, header in counted:
        source_top, target_top = top_of(folder_of(path)), top_of(folder_of(header))
        if source_top in BESIDE or target_top in BESIDE:
            if source_top != target_top and target_top not in BESIDE.get(source_top, ()):
                faults.append(f"{path}: includes {header}, which {source_top}/ may not include")
            continue
        source, target = floor_of(folder_of(path)), floor_of(folder_of(header))
        if target > source:
            faults.append(f"{path}: includes {header}, a floor above ({FLOORS[target]} over {FLOORS[source]})")

    for group in circles(graph):
        faults.append("circle between folders: " + ", ".join(group))
        members = set(group)
        for source in group:
            for target in sorted(graph[source]):
                if target in members:
                    for path, header in graph[source][target]:
                        faults.append(f"  {path}: includes {header} ({source} -> {target})")

    for path, header in waiting:
        notes.append(f"waiting for a move: {path} includes {header}")
    for path, header in sorted(set(pending) - set(waiting)):
        notes.append(f"no longer needed in PENDING: {path} includes {header}")
    return faults, notes, graph


def print_graph(graph, out):
    def order(f):
        floor = floor_of(f)
        return (len(FLOORS) if floor is None else floor, f)

    folders = sorted(set(graph) | {t for targets in graph.values() for t in targets}, key=order)
    for folder in folders:
        targets = sorted(graph.get(folder, {}), key=order)
        print(f"{folder} -> {', '.join(targets) if targets else '(nothing)'}", file=out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("-v", "--verbose", action="store_true", help="print the folders' graph")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    if not any(os.path.isdir(os.path.join(root, top)) for top in TOPS):
        print(f"check-layout: {root} holds none of the floors' folders ({', '.join(FLOORS)})", file=sys.stderr)
        return 2

    faults, notes, graph = check(root)
    if args.verbose:
        print_graph(graph, sys.stdout)
    for note in notes:
        print(f"note: {note}")
    if faults:
        for fault in faults:
            print(fault, file=sys.stderr)
        return 1
    folders = len(set(graph) | {t for targets in graph.values() for t in targets})
    print(f"layout: {folders} folders, no include of a higher floor, no circle between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
