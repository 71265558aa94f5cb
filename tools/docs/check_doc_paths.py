#!/usr/bin/env python3
"""Fails when a document names a file or folder of the tree that is not there.

Every backticked span of README.md and docs/**/*.md (fenced code blocks included) is read for
words that start with one of the tree's top folders (src/, assets/, tools/, scripts/, docs/,
tests/, bench/, cmake/). Each such word must exist under the project root:
  - a word may end in punctuation of the sentence around it (",", ".", ":", ")"), which is cut;
  - `a/{b,c}.h` stands for `a/b.h` and `a/c.h`, and each must exist;
  - `*` is a wildcard, and `<name>` or `...` a placeholder for one or more path parts: the word
    must then match at least one path.
A whole span is tried first, so that a file name with a space in it may be named.

Each missing path prints one line, "doc:line: no such path 'path'"; the exit status is 1 then.
    check_doc_paths.py [ROOT]      (the project root; this script's own by default)
"""
import glob
import os
import re
import sys

PREFIXES = ("src/", "assets/", "tools/", "scripts/", "docs/", "tests/", "bench/", "cmake/")
SPAN = re.compile(r"`([^`\n]+)`")
BRACES = re.compile(r"\{([^{}]*)\}")
TRAILING = ".,;:)]'\""


def documents(root):
    docs = [os.path.join(root, "README.md")]
    docs += sorted(glob.glob(os.path.join(root, "docs", "**", "*.md"), recursive=True))
    return [d for d in docs if os.path.isfile(d)]


def expand_braces(word):
    match = BRACES.search(word)
    if not match:
        return [word]
    out = []
    for choice in match.group(1).split(","):
        out += expand_braces(word[:match.start()] + choice + word[match.end():])
    return out


def exists(root, word):
    if "*" in word or "<" in word or "..." in word:
        pattern = re.sub(r"<[^<>]*>", "*", word).replace("...", "**")
        return bool(glob.glob(os.path.join(root, pattern), recursive=True))
    return os.path.exists(os.path.join(root, word))


def missing_in(root, span):
    span = span.strip()
    if span.startswith(PREFIXES) and exists(root, span.rstrip(TRAILING)):
        return []
    missing = []
    for word in span.split():
        word = word.lstrip("([\"'")
        if not word.startswith(PREFIXES):
            continue
        word = word.rstrip(TRAILING)
        for path in expand_braces(word):
            if not exists(root, path):
                missing.append(path)
    return missing


def fenced_lines(lines):
    """The lines of fenced code blocks, as if each were one backticked span."""
    inside = False
    for number, line in enumerate(lines, 1):
        if line.lstrip().startswith("```"):
            inside = not inside
            continue
        if inside:
            yield number, line


def check(root):
    problems = []
    for doc in documents(root):
        name = os.path.relpath(doc, root)
        with open(doc, encoding="utf-8") as f:
            lines = f.read().splitlines()
        fenced = dict(fenced_lines(lines))
        for number, line in enumerate(lines, 1):
            spans = [line] if number in fenced else SPAN.findall(line)
            for span in spans:
                for path in missing_in(root, span):
                    problems.append(f"{name}:{number}: no such path '{path}'")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    problems = check(root)
    for line in problems:
        print(line)
    if problems:
        return 1
    print(f"doc paths: every path named in {len(documents(root))} documents exists")
    return 0


if __name__ == "__main__":
    sys.exit(main())
