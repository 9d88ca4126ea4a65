"""Cuts the interface's fonts down to the characters the game can show, for the browser build
(every byte of the fonts is downloaded with the page): the texts of the scenes, levels and
other data under assets/ (among them every language's string table, assets/strings/, and the
languages' own names), the string literals of the sources, and all of printable ASCII (for
numbers, names and anything a format puts together). Fails, naming the file and where in it,
when a text uses a character the font has no glyph for.

Run: /usr/bin/python3 web/subset_fonts.py SOURCE_ROOT FONT_DIR OUT_DIR
(needs Debian's python3-fonttools; writes OUT_DIR/DejaVuSans.ttf and DejaVuSans-Bold.ttf, and
leaves a file untouched when its subset has not changed, so the game is not relinked for it)
"""
import io
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
# Always there: what numbers, scores, names and formatted lines are made of, and the few
# typographic marks a writer reaches for.
ALWAYS = {chr(c) for c in range(0x20, 0x7F)} | set("\u2019\u2018\u201c\u201d\u2013\u2014\u2026\u00b0\u00d7\u2022\u00a0")
# A string literal of C++ source: "...", with escapes; raw strings are rare enough to take as is.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def json_texts(value, path):
    """Every string in a JSON document, with its JSON path."""
    if isinstance(value, str):
        yield path or "$", value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from json_texts(k, f"{path}.{k}(key)")
            yield from json_texts(v, f"{path}.{k}")
    elif isinstance(value, list):
        for i, v in enumerate(value):
            yield from json_texts(v, f"{path}[{i}]")


def without_comments(text):
    """The JSON of a data file, without the // and /* */ comments the game's reader allows."""
    return re.sub(r'"(?:[^"\\]|\\.)*"|//[^\n]*|/\*.*?\*/', lambda m: m.group(0) if m.group(0)[0] == '"' else "",
                  text, flags=re.S)


def unescape(text):
    """The characters a C++ literal stands for (only the escapes that matter for glyphs)."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", "t": "\t", "r": "\r", "0": "\0"}.get(n, n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def texts(root):
    """(where, text) for every text the game may draw."""
    for f in sorted((root / "assets").rglob("*.json")):
        try:
            doc = json.loads(without_comments(f.read_text(encoding="utf-8")))
        except (UnicodeDecodeError, json.JSONDecodeError) as e:
            sys.exit(f"subset_fonts: {f}: not readable JSON: {e}")
        for path, text in json_texts(doc, "$"):
            yield f"{f.relative_to(root)} {path}", text
    for f in sorted(list((root / "src").rglob("*.cpp")) + list((root / "src").rglob("*.h"))):
        for n, line in enumerate(f.read_text(encoding="utf-8").splitlines(), 1):
            if line.lstrip().startswith(("//", "#include")):
                continue
            for m in LITERAL.finditer(line):
                yield f"{f.relative_to(root)}:{n}", unescape(m.group(1))


def drawable(c):
    return c >= " " and c not in "\x7f"


def main():
    root, font_dir, out_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    out_dir.mkdir(parents=True, exist_ok=True)
    used = {}  # character -> the first place it is used
    for where, text in texts(root):
        for c in text:
            if drawable(c):
                used.setdefault(c, where)
    chars = set(used) | ALWAYS
    for name in FONTS:
        source = font_dir / name
        have = set(chr(c) for c in TTFont(source).getBestCmap())
        missing = sorted(c for c in chars if c not in have)
        # A text with a character the font cannot draw shows a gap; say which and where.
        bad = [c for c in missing if c in used]
        if bad:
            lines = [f"  U+{ord(c):04X} {c!r} first used at {used[c]}" for c in bad]
            sys.exit(f"subset_fonts: {name} has no glyph for:\n" + "\n".join(lines))
        options = subset.Options()
        options.hinting = False  # the interface draws signed-distance glyphs: no hinting used
        options.name_IDs = [1, 2]  # family and style are all the game's loader reads of the names
        options.notdef_outline = True
        options.drop_tables += ["FFTM"]  # a font tool's timestamp
        font = TTFont(source, recalcTimestamp=False)  # the same subset byte for byte, run after run
        sub = subset.Subsetter(options)
        sub.populate(unicodes=[ord(c) for c in chars if c in have])
        sub.subset(font)
        buf = io.BytesIO()
        font.save(buf)
        data = buf.getvalue()
        # The subset must still draw every character asked for.
        kept = set(chr(c) for c in TTFont(io.BytesIO(data)).getBestCmap())
        lost = sorted(c for c in chars if c in have and c not in kept)
        if lost:
            sys.exit(f"subset_fonts: the subset of {name} lost " + " ".join(f"U+{ord(c):04X}" for c in lost))
        out = out_dir / name
        if not out.exists() or out.read_bytes() != data:
            out.write_bytes(data)
        print(f"subset_fonts: {name}: {len(kept)} characters, {source.stat().st_size} -> {len(data)} bytes")


if __name__ == "__main__":
    main()
