#!/usr/bin/env python3
"""The file list of docs/ARCHITECTURE.md, the part between "<!-- files -->" and "<!-- /files -->".

  source-map.py --check   fails naming each source file of src/ the list leaves out, and each
                          listed file that is no longer there
  source-map.py --write   writes the list again from the headers' summaries (a file's first
                          sentence of comment), keeping the folders' order
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAP = ROOT / "docs" / "ARCHITECTURE.md"
START, END = "<!-- files -->", "<!-- /files -->"
ROW = re.compile(r"^\| `([^`]+)` \|")


def units():
    """Each source unit (Foo.h and Foo.cpp are one) by folder, from src/."""
    found = {}
    for path in sorted((ROOT / "src").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.parent.relative_to(ROOT / "src").as_posix()
        found.setdefault(folder, set()).add(path.stem)
    return found


def summary(folder, stem):
    """The first sentence of the unit's leading comment, header first."""
    for suffix in (".h", ".cpp"):
        path = ROOT / "src" / folder / (stem + suffix)
        if not path.exists():
            continue
        lines = []
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("#pragma") or (not lines and line.startswith("#include")):
                continue
            if line.startswith("//"):
                lines.append(line[2:].strip())
            elif lines or line.strip():
                break
        text = re.sub(r"^\w+: ", "", " ".join(lines))  # "Name: what it is"
        match = re.match(r"(.+?\.)(\s|$)", text)
        if match:
            text = match.group(1)
        if text:
            return text[0].upper() + text[1:]
    return ""


def listed(text):
    body = text.split(START, 1)[1].split(END, 1)[0]
    found, folder = {}, None
    for line in body.splitlines():
        heading = re.match(r"^### `src/(.*?)/?`", line)
        if heading:
            folder = heading.group(1) or "."
            continue
        row = ROW.match(line)
        if row and folder is not None:
            found.setdefault(folder, set()).add(row.group(1))
    return found


def write():
    text = MAP.read_text(encoding="utf-8")
    out = []
    for folder, stems in sorted(units().items(), key=lambda kv: (kv[0] != ".", kv[0])):
        name = "src/" if folder == "." else f"src/{folder}/"
        out += [f"### `{name}`", "", "| file | what it holds |", "|---|---|"]
        out += [f"| `{stem}` | {summary(folder, stem)} |" for stem in sorted(stems, key=str.lower)]
        out.append("")
    head, rest = text.split(START, 1)
    tail = rest.split(END, 1)[1]
    MAP.write_text(head + START + "\n\n" + "\n".join(out) + END + tail, encoding="utf-8")


def check():
    have, said = units(), listed(MAP.read_text(encoding="utf-8"))
    faults = []
    for folder in sorted(set(have) | set(said)):
        for stem in sorted(have.get(folder, set()) - said.get(folder, set())):
            faults.append(f"src/{folder}/{stem}: not in the file list of docs/ARCHITECTURE.md")
        for stem in sorted(said.get(folder, set()) - have.get(folder, set())):
            faults.append(f"src/{folder}/{stem}: listed in docs/ARCHITECTURE.md but not there")
    for fault in faults:
        print(fault.replace("src/./", "src/"))
    if faults:
        print("source-map.py --write lists them again from the headers' summaries")
    return 1 if faults else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--write"]:
        write()
    elif sys.argv[1:] == ["--check"]:
        sys.exit(check())
    else:
        sys.exit(__doc__)
