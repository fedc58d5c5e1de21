#!/usr/bin/env python3
"""Fails when an include points up the layers, sideways between the two halves, or in a circle.

Layers, lowest first; a file may include its own folder and any lower layer:
  base/                                   settings, safe write, text decoding (wxBase)
  address/data/                           address record and file (wxBase)
  appointments/data/                      appointment file, keys, queries (wxBase)
  restore/data/                           backups read and compared with both files (wxBase)
  sync/data/                              server client and sync of both files (wxBase)
  ui/  resources/                         window helpers, icon
  address/ui/  appointments/ui/           the two pages (never each other)
  restore/ui/                             the window that takes records back from a backup
  sync/ui/                                the sync's windows
  app/                                    application, frame, menu
The folders of the first four layers must not include window headers either.
A forward declaration (`class X;`, `struct X;`) counts as an include of the file that defines X:
none of a higher layer's classes, none of the sibling half's.
"""
import os
import re
import subprocess
import sys

LAYERS = {
    "base": 0,
    "address/data": 1,
    "appointments/data": 2,
    "restore/data": 3,
    "sync/data": 3,
    "ui": 4,
    "resources": 4,
    "address/ui": 5,
    "appointments/ui": 5,
    "restore/ui": 6,
    "sync/ui": 6,
    "app": 7,
}
DATA_RANK = 3
# wx headers that need the window library; the data layers link wxBase alone.
WINDOW_HEADERS = re.compile(
    r"wx/(wx|window|frame|dialog|panel|button|sizer|gbsizer|msgdlg|listctrl|grid|textctrl|choice|"
    r"calctrl|datectrl|timectrl|dateevt|notebook|simplebook|scrolwin|stattext|checkbox|radiobut|"
    r"spinctrl|menu|clipbrd|icon|bitmap|image|dc|dcclient|settings|colour|font|gdicmn|filedlg|"
    r"dirdlg|app|toplevel|statbox|combobox|listbox|progdlg)\.h"
)
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^>"]+)[>"]', re.M)
# A class or struct defined (with a body) or only declared, at the start of a line.
DEFINITION = re.compile(r'^(?:class|struct)\s+(\w+)\b[^;{]*\{', re.M)
FORWARD = re.compile(r'^\s*(?:class|struct)\s+(\w+)\s*;', re.M)


def folder(path):
    best = None
    for f in LAYERS:
        if path.startswith(f + "/") and (best is None or len(f) > len(best)):
            best = f
    return best


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True,
                          text=True, check=True).stdout.strip()
    os.chdir(root)
    files = subprocess.run(["git", "ls-files", "*.h", "*.cpp"], capture_output=True, text=True,
                           check=True).stdout.split()
    faults = []
    graph = {}
    texts = {}
    home = {}   # class name -> folder of the file that defines it
    for path in files:
        own = folder(path)
        if own is None:
            continue
        texts[path] = open(path, encoding="utf-8").read()
        for name in DEFINITION.findall(texts[path]):
            home.setdefault(name, own)
    for path in files:
        own = folder(path)
        if own is None:
            continue  # tests, benchmarks, tools
        text = texts[path]
        graph[path] = []
        for name in FORWARD.findall(text):
            other = home.get(name)
            if other is None or other == own:
                continue
            if LAYERS[other] > LAYERS[own]:
                faults.append(f"{path}: declares {name} of a higher layer ({other}/)")
            elif LAYERS[other] == LAYERS[own]:
                faults.append(f"{path}: declares {name} sideways ({own}/ -> {other}/)")
        for kind, target in INCLUDE.findall(text):
            if kind == "<":
                if LAYERS[own] <= DATA_RANK and WINDOW_HEADERS.fullmatch(target):
                    faults.append(f"{path}: window header <{target}> in a data layer")
                continue
            other = folder(target)
            if other is None:
                faults.append(f"{path}: includes \"{target}\", which belongs to no layer")
                continue
            graph[path].append(target)
            if other == own:
                continue
            if LAYERS[other] > LAYERS[own]:
                faults.append(f"{path}: includes \"{target}\" of a higher layer ({other}/)")
            elif LAYERS[other] == LAYERS[own]:
                faults.append(f"{path}: includes \"{target}\" sideways ({own}/ -> {other}/)")
    # Circles among the files themselves (a header and its source count as one unit).
    unit = lambda p: os.path.splitext(p)[0]
    edges = {}
    for src, targets in graph.items():
        for t in targets:
            if unit(t) != unit(src):
                edges.setdefault(unit(src), set()).add(unit(t))
    state = {}

    def visit(node, stack):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 1:
                cycle = stack[stack.index(nxt):] + [nxt]
                faults.append("include circle: " + " -> ".join(cycle))
            elif nxt not in state:
                visit(nxt, stack)
        stack.pop()
        state[node] = 2

    for node in sorted(edges):
        if node not in state:
            visit(node, [])
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} layering fault(s)")
        return 1
    print(f"layers ok: {len(graph)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
