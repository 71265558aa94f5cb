#!/usr/bin/env python3
"""The doc path check on a small tree: what it takes as present, and the one line it gives for
each path that is not there."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_doc_paths.py")

TREE = ["src/app/Options.h", "src/app/Options.cpp", "assets/Fonts/Liberation SDF.asset",
        "assets/DataTables/Curves/Level.curve", "tools/levels/make_levels.py"]

README = """# Title
`src/app/Options.{h,cpp}` and `assets/Fonts/Liberation SDF.asset`, and `tools/levels/`.
Placeholders: `assets/DataTables/Curves/<Table>.curve`, `src/...`, `tools/*/make_*.py`.
`tools/levels/make_levels.py --out /tmp/x` with arguments; `build/test` is not in the tree.
`src/app/Main.cpp` is gone.
```sh
scripts/play --headless
```
"""
DOC = "See (`src/app/Options.{h,cpp,txt}`), `docs/formats/`.\n"

EXPECTED = ["README.md:5: no such path 'src/app/Main.cpp'",
            "README.md:7: no such path 'scripts/play'",
            "docs/formats/scenes.md:1: no such path 'src/app/Options.txt'"]


def run(root):
    done = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


def main():
    with tempfile.TemporaryDirectory() as root:
        for path in TREE:
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            open(os.path.join(root, path), "w").close()
        with open(os.path.join(root, "README.md"), "w") as f:
            f.write(README)
        code, lines = run(root)
        if code != 1 or lines != EXPECTED[:2]:
            print("README only: expected exit 1 and", EXPECTED[:2], "got", code, lines)
            return 1
        os.makedirs(os.path.join(root, "docs", "formats"))
        with open(os.path.join(root, "docs", "formats", "scenes.md"), "w") as f:
            f.write(DOC)
        code, lines = run(root)
        # The folder exists now, so only the missing file of the braces stays.
        if code != 1 or lines != EXPECTED:
            print("with docs: expected exit 1 and", EXPECTED, "got", code, lines)
            return 1
        os.makedirs(os.path.join(root, "scripts"))
        open(os.path.join(root, "scripts", "play"), "w").close()
        os.remove(os.path.join(root, "docs", "formats", "scenes.md"))
        with open(os.path.join(root, "README.md"), "w") as f:
            f.write(README.replace("`src/app/Main.cpp` is gone.", ""))
        code, lines = run(root)
        if code != 0:
            print("all present: expected exit 0, got", code, lines)
            return 1
    print("doc path check: present and missing paths as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
