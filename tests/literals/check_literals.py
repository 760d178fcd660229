#!/usr/bin/env python3
"""Checks that every string literal holding a character beyond ASCII is a cp1250 literal.

The program keeps its 8-bit text in code page 1250; a Czech text written as a plain literal reaches the
windows as UTF-8 bytes read as cp1250 ("KurzĂ­va" for "Kurzíva"). A literal with such a character must
carry the `_cp1250` suffix (on any piece of a run of adjacent literals, which C++ joins into one), or be
marked as meant to stay UTF-8 with the comment

    // stays UTF-8: <why>

on the line where the literal run starts or on the line above it. Comments and character literals are
not checked. Usage:

    check_literals.py <source root> [folder...]

The folders default to app, controls, platform and richtext. Prints each offending literal as
file:line and exits with 1 when there is one.
"""
import os
import sys

DEFAULT_FOLDERS = ("app", "controls", "platform", "richtext")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SUFFIX = "_cp1250"
MARK = "stays UTF-8:"
PREFIXES = ("u8R", "uR", "UR", "LR", "R", "u8", "u", "U", "L")


class Literal:
    def __init__(self, line, text, suffix):
        self.line = line
        self.text = text
        self.suffix = suffix


def identifier_char(c):
    return c.isalnum() or c == "_"


def scan(source):
    """Yields runs of adjacent string literals (lists of Literal) and the comments' lines."""
    runs = []
    comment_lines = {}
    run = []
    i, line, n = 0, 1, len(source)

    def close_run():
        nonlocal run
        if run:
            runs.append(run)
            run = []

    while i < n:
        c = source[i]
        if c == "\n":
            line += 1
            i += 1
            continue
        if c.isspace():
            i += 1
            continue
        if source.startswith("//", i):
            end = source.find("\n", i)
            end = n if end < 0 else end
            comment_lines.setdefault(line, []).append(source[i:end])
            i = end
            continue
        if source.startswith("/*", i):
            end = source.find("*/", i + 2)
            end = n if end < 0 else end + 2
            comment_lines.setdefault(line, []).append(source[i:end])
            line += source.count("\n", i, end)
            i = end
            continue
        # A literal with its prefix; an identifier that merely ends in a prefix letter is no prefix.
        prefix = ""
        if not (i > 0 and identifier_char(source[i - 1])):
            for p in PREFIXES:
                if source.startswith(p, i) and i + len(p) < n and source[i + len(p)] in "\"'":
                    prefix = p
                    break
        start = i + len(prefix)
        if start < n and source[start] == '"' and (prefix or not (i > 0 and identifier_char(source[i - 1]))):
            first_line = line
            if prefix.endswith("R"):
                open_paren = source.find("(", start + 1)
                delimiter = source[start + 1:open_paren]
                close = source.find(")" + delimiter + '"', open_paren)
                close = n if close < 0 else close
                text = source[open_paren + 1:close]
                end = min(n, close + len(delimiter) + 2)
            else:
                j = start + 1
                while j < n and source[j] != '"':
                    if source[j] == "\\":
                        j += 1
                    j += 1
                text = source[start + 1:j]
                end = min(n, j + 1)
            line += source.count("\n", i, end)
            k = end
            while k < n and identifier_char(source[k]):
                k += 1
            run.append(Literal(first_line, text, source[end:k]))
            i = k
            continue
        if start < n and source[start] == "'" and (prefix or not (i > 0 and identifier_char(source[i - 1]))):
            # A character literal; a digit separator (1'000) is no literal, but needs no care here
            # because digits are identifier characters.
            j = start + 1
            while j < n and source[j] != "'" and source[j] != "\n":
                if source[j] == "\\":
                    j += 1
                j += 1
            i = j + 1
            close_run()
            continue
        if c == "#" and source[source.rfind("\n", 0, i) + 1:i].strip() == "":
            # A preprocessor line: #include "..." names a file, not a text.
            end = i
            while True:
                end = source.find("\n", end)
                if end < 0:
                    end = n
                    break
                if source[end - 1] != "\\":
                    break
                end += 1
            line += source.count("\n", i, end)
            i = end
            close_run()
            continue
        close_run()
        if identifier_char(c):
            while i < n and identifier_char(source[i]):
                i += 1
        else:
            i += 1
    close_run()
    return runs, comment_lines


def marked(run, comment_lines):
    first = run[0].line
    for at in (first, first - 1):
        for comment in comment_lines.get(at, []):
            if MARK in comment:
                return True
    return False


def offenders(path):
    with open(path, encoding="utf-8") as f:
        source = f.read()
    runs, comment_lines = scan(source)
    for run in runs:
        if not any(any(ord(ch) > 127 for ch in piece.text) for piece in run):
            continue
        if any(piece.suffix == SUFFIX for piece in run):
            continue
        if marked(run, comment_lines):
            continue
        yield run[0].line, "".join(piece.text for piece in run)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    root = argv[1]
    folders = argv[2:] or DEFAULT_FOLDERS
    found = 0
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.join(directory, name)
                relative = os.path.relpath(path, root)
                for line, text in offenders(path):
                    shown = text if len(text) <= 60 else text[:57] + "..."
                    print(f'{relative}:{line}: "{shown}" holds a character beyond ASCII but is no {SUFFIX} '
                          f"literal (mark it \"// {MARK} <why>\" if it must stay UTF-8)")
                    found += 1
    if found:
        print(f"{found} literal(s) beyond ASCII without {SUFFIX}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
