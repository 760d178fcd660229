#!/usr/bin/env python3
"""Runs every case of a table file through the evaluate tool and compares what it prints.

A case is "case: NAME", then "answers:" with the WizardAnswers lines, then "expect:" with the
tool's output lines, then "end". Lines starting with "#" outside a case are comments. Trailing
blanks in expected lines count; a line "<blank>" stands for a line of one blank.
"""

import os
import subprocess
import sys
import tempfile


def read_cases(path):
    cases, current, part = [], None, None
    with open(path, encoding="utf-8") as file:
        for raw in file:
            line = raw.rstrip("\n")
            if current is None:
                if line.startswith("case: "):
                    current, part = {"name": line[6:], "answers": [], "expect": []}, None
                elif line and not line.startswith("#"):
                    raise SystemExit(f"{path}: text outside a case: {line!r}")
            elif line in ("answers:", "expect:"):
                part = line[:-1]
            elif line == "end":
                cases.append(current)
                current = None
            elif part is None:
                raise SystemExit(f"{path}: case {current['name']!r}: line before answers/expect")
            else:
                current[part].append(" " if line == "<blank>" else line)
    if current is not None:
        raise SystemExit(f"{path}: case {current['name']!r} has no end")
    return cases


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: run_cases.py EVALUATE CASES")
    tool, table = sys.argv[1], sys.argv[2]
    failures = 0
    cases = read_cases(table)
    with tempfile.TemporaryDirectory(prefix="qvx-evaluate-cases-") as folder:
        for index, case in enumerate(cases):
            answers = os.path.join(folder, f"case{index}.ini")
            with open(answers, "wb") as file:
                file.write("".join(line + "\r\n" for line in case["answers"]).encode("cp1250"))
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            run = subprocess.run([tool, answers], capture_output=True, env=env, timeout=300)
            got = run.stdout.decode("utf-8").split("\n")
            if got and got[-1] == "":
                got.pop()
            if run.returncode != 0 or got != case["expect"]:
                failures += 1
                print(f"FAIL {case['name']} (exit {run.returncode})")
                print(run.stderr.decode("utf-8", "replace"), end="")
                for number in range(max(len(got), len(case["expect"]))):
                    want = case["expect"][number] if number < len(case["expect"]) else "<none>"
                    have = got[number] if number < len(got) else "<none>"
                    mark = "  " if want == have else "! "
                    print(f"{mark}want {want!r}\n{mark}got  {have!r}")
    print(f"{len(cases) - failures} of {len(cases)} cases pass")
    return 1 if failures or not cases else 0


if __name__ == "__main__":
    sys.exit(main())
