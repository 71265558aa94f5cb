#!/usr/bin/env python3
"""Writes the per-level curve tables (assets/DataTables/<Table>.txt) from their knots
(assets/DataTables/Curves/<Table>.curve).

A curve table holds one hundred values per row, one for each racer level 0..99. Written out by
hand they are long runs of numbers that are mostly straight lines or stairs, so each row is kept
as a few knots instead and this script fills in the levels between them.

The .curve format, one item a line ('#' starts a comment line, blank lines are skipped):

    table: PlayerLevel                  the table's name (the file's stem)
    about: exp needed to go ...         the table's description line
    type: int                           value type: int or float
    label: Exp at level                 column label; the level number is appended
    row 1: Player's racer               a row: its id and its note; the items below belong to it
    interpolation: linear               linear: straight lines between knots;
                                        step: each knot's value holds until the next knot
    rounding: floor                     for int: floor or nearest; for float: N decimals
    0: 3                                knots, level: value, levels rising; the first knot is at
    98: 52                              level 0 and the last knot's value holds to level 99

Any error names the file and line and leaves every table untouched; a table that already reads
as generated is not written again.
"""
import decimal
import glob
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLES = os.path.join(ROOT, "assets", "DataTables")
CURVES = os.path.join(TABLES, "Curves")
SCRIPT = "tools/tables/make_curves.py"
LEVELS = 100
INT_RANGE = (-2**31, 2**31 - 1)
FLOAT_MAX = 3.4028234e38  # the tables hold single-precision floats


class CurveError(Exception):
    def __init__(self, name, line, message):
        super().__init__(f"{name}:{line}: error: {message}")


class Row:
    def __init__(self, line, row_id, note):
        self.line = line
        self.id = row_id
        self.note = note
        self.interpolation = None
        self.rounding = None
        self.knots = []  # (level, value), levels rising


def parse_rounding(text, value_type):
    words = text.split()
    if value_type == "int" and text in ("floor", "nearest"):
        return text
    if value_type == "float" and len(words) == 2 and words[1] == "decimals" and words[0].isdigit():
        return int(words[0])
    expected = "floor or nearest" if value_type == "int" else "'N decimals'"
    raise ValueError(f"rounding '{text}' is not one of: {expected}")


def parse_value(text, value_type):
    if value_type == "int":
        try:
            value = int(text)
        except ValueError:
            raise ValueError(f"'{text}' is not an int") from None
        if not INT_RANGE[0] <= value <= INT_RANGE[1]:
            raise ValueError(f"{value} does not fit a 32-bit int")
        return value
    try:
        value = float(text)
    except ValueError:
        raise ValueError(f"'{text}' is not a number") from None
    if not math.isfinite(value) or abs(value) > FLOAT_MAX:
        raise ValueError(f"'{text}' does not fit a float")
    return value


def read_curve(path):
    with open(path, encoding="utf-8") as f:
        return parse_curve(f.read(), os.path.relpath(path, ROOT))


def parse_curve(text, path):
    """(table items, rows) of a curve file's text; raises CurveError naming the path and line."""
    lines = text.split("\n")
    table = {}
    rows = []
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        key, sep, value = line.partition(":")
        key, value = key.strip(), value.strip()
        if not sep:
            raise CurveError(path, number, f"expected 'key: value', got '{line}'")
        try:
            if "\t" in line:
                raise ValueError("a tab inside a line (tabs separate the table's columns)")
            if key.startswith("row "):
                row_id = parse_value(key[4:].strip(), "int")
                if any(r.id == row_id for r in rows):
                    raise ValueError(f"row id {row_id} is used twice")
                if not value:
                    raise ValueError(f"row {row_id} has no note")
                rows.append(Row(number, row_id, value))
            elif key.lstrip("-").isdigit():
                if not rows:
                    raise ValueError("a knot before the first row")
                if "type" not in table:
                    raise ValueError("a knot before the table's type")
                level = int(key)
                row = rows[-1]
                if not 0 <= level < LEVELS:
                    raise ValueError(f"level {level} is outside 0..{LEVELS - 1}")
                if row.knots and level <= row.knots[-1][0]:
                    raise ValueError(f"level {level} does not come after level {row.knots[-1][0]}")
                if not row.knots and level != 0:
                    raise ValueError(f"the first knot is at level {level}, not at level 0")
                row.knots.append((level, parse_value(value, table["type"])))
            elif rows and key == "interpolation":
                if rows[-1].interpolation is not None:
                    raise ValueError("'interpolation' is given twice")
                if value not in ("linear", "step"):
                    raise ValueError(f"interpolation '{value}' is not one of: linear step")
                rows[-1].interpolation = value
            elif rows and key == "rounding":
                if rows[-1].rounding is not None:
                    raise ValueError("'rounding' is given twice")
                if "type" not in table:
                    raise ValueError("rounding before the table's type")
                rows[-1].rounding = parse_rounding(value, table["type"])
            elif not rows and key in ("table", "about", "type", "label"):
                if key in table:
                    raise ValueError(f"'{key}' is given twice")
                if key == "type" and value not in ("int", "float"):
                    raise ValueError(f"type '{value}' is not one of: int float")
                table[key] = value
            else:
                raise ValueError(f"unknown key '{key}'" + (" in a row" if rows else " before the first row"))
        except ValueError as e:
            raise CurveError(path, number, str(e)) from None
    end = len(lines)
    for key in ("table", "about", "type", "label"):
        if key not in table:
            raise CurveError(path, end, f"the table's '{key}' is missing")
    stem = os.path.splitext(os.path.basename(path))[0]
    if table["table"] != stem:
        raise CurveError(path, end, f"table '{table['table']}' is not the file's name '{stem}'")
    if not rows:
        raise CurveError(path, end, "no rows")
    for row in rows:
        if row.interpolation is None:
            raise CurveError(path, row.line, f"row {row.id} has no interpolation")
        if not row.knots:
            raise CurveError(path, row.line, f"row {row.id} has no knots")
        if row.interpolation == "linear" and len(row.knots) > 1 and row.rounding is None:
            raise CurveError(path, row.line, f"row {row.id} is linear and needs a rounding")
    return table, rows


def sample(row, level):
    """The row's raw value at a level: between knots, after the last one it holds."""
    knots = row.knots
    for (k0, v0), (k1, v1) in zip(knots, knots[1:]):
        if k0 <= level < k1:
            if row.interpolation == "step":
                return v0
            return v0 + (v1 - v0) * (level - k0) / (k1 - k0)
    return knots[-1][1]


def format_value(value, value_type, rounding):
    if value_type == "int":
        if isinstance(value, int):
            return str(value)
        if rounding == "floor":
            return str(math.floor(value))
        # Half up rather than Python's half to even: a designer reads 2.5 as 3.
        return str(math.floor(value + 0.5))
    if rounding is not None:
        value = round(value, rounding)
    # The shortest text that reads back as the value, always with a point and never an exponent.
    text = format(decimal.Decimal(repr(value)), "f")
    return text if "." in text else text + ".0"


def render(table, rows, source):
    name, value_type = table["table"], table["type"]
    out = [
        f"#\tGenerated by {SCRIPT} from {source}: edit that file and run the script, not this table.",
        f"#\t{name} table: {table['about']}",
        "#\tId\t\t" + "\t".join(f"Level{k + 1}" for k in range(LEVELS)),
        "#\tint\t\t" + "\t".join([value_type] * LEVELS),
        "#\tRow id\tNote\t" + "\t".join(f"{table['label']} {k}" for k in range(LEVELS)),
    ]
    for row in rows:
        values = [format_value(sample(row, k), value_type, row.rounding) for k in range(LEVELS)]
        out.append(f"\t{row.id}\t{row.note}\t" + "\t".join(values))
    return "\n".join(out) + "\n"


def build_all(curves_dir=CURVES, tables_dir=TABLES):
    """{table path: text} for every curve file; raises CurveError on the first bad file."""
    outputs = {}
    for path in sorted(glob.glob(os.path.join(curves_dir, "*.curve"))):
        table, rows = read_curve(path)
        source = os.path.relpath(path, ROOT).replace(os.sep, "/")
        outputs[os.path.join(tables_dir, table["table"] + ".txt")] = render(table, rows, source)
    return outputs


def main():
    try:
        outputs = build_all()
    except (CurveError, OSError) as e:
        print(e, file=sys.stderr)
        return 1
    if not outputs:
        print(f"error: no .curve files under {os.path.relpath(CURVES, ROOT)}", file=sys.stderr)
        return 1
    for path, text in outputs.items():
        try:
            with open(path, encoding="utf-8", newline="") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current == text:
            continue
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        print("wrote", os.path.relpath(path, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
