#!/usr/bin/env python3
"""The catalogues of translations/ against the code.

Runs translations/lupdate.sh into a temporary folder (the tree stays as it
is) and fails when the code holds a text that a catalogue lacks, or a
catalogue keeps a text the code no longer has: either way the catalogue needs
`translations/lupdate.sh` and a translation. It also fails when a text is
left untranslated, or when a translation loses or adds a placeholder (%s, %d,
%1...), since the program fills them in by position. And it fails when a list
of translations/harvella_tables.cpp and the table it mirrors differ: a text
of the list that its file no longer holds, or a text of the table (a literal
near the list's other texts that no Tr() call shows lupdate) that the list
lacks.

Usage: check_translations.py SOURCE-DIR
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from collections import Counter
from pathlib import Path

PLACEHOLDER = re.compile(r"%(?:[sd]|\d+|n)")


def messages(ts_file):
    """(context, source) -> (translation, unfinished) of one catalogue."""
    result = {}
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name") or ""
        for message in context.iter("message"):
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "unfinished"
            if kind in ("obsolete", "vanished"):
                continue
            text = translation.text or "" if translation is not None else ""
            result[(name, message.findtext("source") or "")] = (text, kind == "unfinished")
    return result


TABLES = "translations/harvella_tables.cpp"
LIST_HEAD = re.compile(r"^// ([\w/]+?(?:\.cpp|\.h)?): ")
LIST_TEXT = re.compile(r'QT_TRANSLATE_NOOP\("Harvella", "((?:[^"\\]|\\.)*)"\)')
# A literal, adjacent ones joined as the compiler joins them, with the call it
# is the first argument of, if any.
LITERAL = re.compile(r'(\w+\s*\(\s*)?((?:"(?:[^"\\]|\\.)*"\s*)+)')
# Literals that are no text: object and icon names, shortcuts, punctuation.
NOT_A_TEXT = re.compile(r"^(?:\S*[a-z][A-Z0-9]\S*|Img\w+|\W*|[A-Z]\w*\d|\S+[+.]\S+)$")
# Calls whose literal lupdate sees itself, or that are never translated.
NOT_A_TABLE = {"Tr", "tr", "QStringLiteral", "QLatin1String", "QLatin1StringView", "Trace",
               "qWarning", "qPrintable", "FormatText"}


def table_lists(root):
    """[(source name, [texts])] of the lists in translations/harvella_tables.cpp."""
    lists = []
    for line in (root / TABLES).read_text().splitlines():
        head = LIST_HEAD.match(line)
        if head:
            lists.append((head.group(1), []))
        elif lists and (text := LIST_TEXT.search(line)):
            lists[-1][1].append(text.group(1))
    return lists


def literals(path):
    """(line, text, call) of every string literal of a source file."""
    # Comments go (their lines stay, for the line numbers); strings stay whole.
    source = re.sub(r'"(?:[^"\\]|\\.)*"|//[^\n]*|/\*.*?\*/',
                    lambda m: m.group(0) if m.group(0).startswith('"') else
                    "\n" * m.group(0).count("\n"), path.read_text(), flags=re.S)
    found = []
    for match in LITERAL.finditer(source):
        text = "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(2)))
        call = re.sub(r"\W", "", match.group(1) or "")
        found.append((source.count("\n", 0, match.start(2)), text, call))
    return found


def table_failures(root):
    failures = []
    for name, texts in table_lists(root):
        paths = [root / name] if name.endswith((".cpp", ".h")) else \
            [p for p in (root / f"{name}.h", root / f"{name}.cpp") if p.exists()]
        if not paths:
            failures.append(f"{TABLES}: the file of a list is gone: {name}")
            continue
        found = {path: literals(path) for path in paths}
        every = {text for entries in found.values() for _, text, _ in entries}
        for text in texts:
            if text not in every:
                failures.append(f"{TABLES}: {name} no longer holds {text!r}")
        for path, entries in found.items():
            lines = [line for line, text, _ in entries if text in texts]
            if not lines:
                continue
            for line, text, call in entries:
                if (min(lines) <= line <= max(lines) and text not in texts and
                        call not in NOT_A_TABLE and not NOT_A_TEXT.match(text)):
                    failures.append(f"{TABLES}: the list of {name} lacks {text!r} "
                                    f"({path.relative_to(root)}:{line + 1})")
    return failures


def main():
    root = Path(sys.argv[1]).resolve()
    failures = table_failures(root)
    with tempfile.TemporaryDirectory() as out:
        run = subprocess.run([str(root / "translations" / "lupdate.sh"), out],
                             capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        for fresh in sorted(Path(out).glob("*.ts")):
            kept_file = root / "translations" / fresh.name
            kept = messages(kept_file) if kept_file.exists() else {}
            code = messages(fresh)
            for key in sorted(set(code) - set(kept)):
                failures.append(f"{fresh.name}: text in the code, not in the catalogue: "
                                f"[{key[0]}] {key[1]!r}")
            for key in sorted(set(kept) - set(code)):
                failures.append(f"{fresh.name}: text in the catalogue, gone from the code: "
                                f"[{key[0]}] {key[1]!r}")
            for key, (translation, unfinished) in sorted(kept.items()):
                source = key[1]
                if not source:
                    continue
                if unfinished or not translation:
                    failures.append(f"{fresh.name}: not translated: [{key[0]}] {source!r}")
                elif Counter(PLACEHOLDER.findall(source)) != Counter(PLACEHOLDER.findall(translation)):
                    failures.append(f"{fresh.name}: placeholders differ: {source!r} -> "
                                    f"{translation!r}")
    for failure in failures:
        print(failure)
    if failures:
        print("Run translations/lupdate.sh, then translate what it marks unfinished "
              "(translations/README.md).")
        return 1
    print("catalogues match the code, every text translated")
    return 0


if __name__ == "__main__":
    sys.exit(main())
