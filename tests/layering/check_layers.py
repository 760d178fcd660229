#!/usr/bin/env python3
"""Checks that every quoted include names a folder the including folder may use.

Each folder of the layer table may include its own headers and those of the folders it may use,
transitively; nothing may include a folder that stands above it. Tests, benchmarks, fuzzers and
tools may use what the folder they exercise uses, plus the shared test helpers. Usage:

    check_layers.py <source root>

Prints each offending include as file:line and exits with 1 when there is one.
"""
import os
import re
import sys

# The layer table: folder -> the folders it may use directly.
LAYERS = {
    "platform/base": [],
    "platform/object": ["platform/base"],
    "platform/graphics": ["platform/object"],
    "richtext/support": ["platform/graphics"],
    "richtext/rtf/reader": ["richtext/support"],
    "platform/ui": ["platform/graphics"],
    "platform/data": ["platform/ui"],
    "platform/richedit": ["platform/ui", "richtext/rtf/reader"],
    "richtext/core": ["platform/ui", "richtext/support"],
    "richtext/edit": ["richtext/core"],
    "richtext/rtf/bridge": ["richtext/edit", "richtext/rtf/reader"],
    "controls": ["platform/data", "platform/richedit"],
    "app": ["controls", "richtext/rtf/bridge"],
}

# Folders that only exercise the layers: they may use every layer, but nothing uses them.
EXERCISERS = ("tests", "bench", "fuzz")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def allowed_closure(folder):
    seen, todo = set(), [folder]
    while todo:
        current = todo.pop()
        if current in seen:
            continue
        seen.add(current)
        todo.extend(LAYERS[current])
    return seen


def layer_of(path):
    """The layer folder a repository path lies in (the longest match), else None."""
    best = None
    for folder in LAYERS:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def check(root):
    faults = []
    for top in list(LAYERS) + list(EXERCISERS):
        for directory, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, name)
                relative = os.path.relpath(full, root).replace(os.sep, "/")
                owner = layer_of(relative)
                if owner is None:
                    continue  # exercisers may include any layer
                allowed = allowed_closure(owner)
                with open(full, encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        target_layer = layer_of(target)
                        if target.split("/")[0] in EXERCISERS:
                            faults.append(f"{relative}:{number}: includes \"{target}\": "
                                          f"{owner} may not use test, benchmark or fuzz code")
                        elif target_layer is not None and target_layer not in allowed:
                            faults.append(f"{relative}:{number}: includes \"{target}\": "
                                          f"{owner} may not use {target_layer}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} include(s) break the layer table")
        return 1
    print("layering: every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
