#!/usr/bin/env python3
"""The catalogues of translations/ against the code.

Runs translations/lupdate.sh into a temporary folder (the tree stays as it
is) and fails when the code holds a text that a catalogue lacks, or a
catalogue keeps a text the code no longer has: either way the catalogue needs
`translations/lupdate.sh` and a translation. It also fails when a text is
left untranslated, or when a translation loses or adds a placeholder (%s, %d,
%1...), since the program fills them in by position.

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


def main():
    root = Path(sys.argv[1]).resolve()
    failures = []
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
