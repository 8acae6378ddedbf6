#!/usr/bin/env python3
"""Builds data/wordlists/english-words.txt from the scowl word lists.

Usage: tools/gen_english_words.py [SCOWL_DIR] > data/wordlists/english-words.txt

Every line of *-words.NN and *-abbreviations.NN that is 2 to 5 lower-case ASCII
letters is pooled and ranked by the smallest level NN it appears in. Words from
"aa" to "zyme" are kept. Short words (2 to 4 letters) are taken by (rank,
length, word) while the letter budget allows; the rest of the list is filled
with 5-letter words by (rank, word). The result is sorted by bytes.

The output depends on the installed scowl version, so the build embeds the
committed file rather than running this script.
"""
import glob
import os
import re
import sys

LINES = 20000
BYTES = 107273
FIRST, LAST = "aa", "zyme"
REQUIRED = ["aa", "aaa", "aah", "zyga", "zyme"]
WORD = re.compile(rb"[a-z]{2,5}")


def pool(scowl_dir):
    rank = {}
    paths = glob.glob(os.path.join(scowl_dir, "*-words.*")) + glob.glob(
        os.path.join(scowl_dir, "*-abbreviations.*"))
    for path in paths:
        level = int(path.rsplit(".", 1)[1])
        with open(path, "rb") as f:
            for line in f:
                line = line.rstrip(b"\r\n")
                if WORD.fullmatch(line):
                    w = line.decode("ascii")
                    if FIRST <= w <= LAST:
                        rank[w] = min(level, rank.get(w, level))
    return rank


def select(rank):
    missing = [w for w in REQUIRED if w not in rank]
    if missing:
        sys.exit(f"required words missing from the word lists: {missing}")
    # Every word is charged its letters plus a line feed. With n short words
    # the 5-letter words fill LINES - n lines, so the short words must save
    # exactly BYTES_SAVED = 6 * LINES - BYTES bytes against 5-letter words.
    budget = 6 * LINES - BYTES
    chosen = []
    forced = [w for w in REQUIRED if len(w) < 5]
    for w in forced:
        chosen.append(w)
        budget -= 5 - len(w)
    short = sorted((r, len(w), w) for w, r in rank.items() if len(w) < 5 and w not in forced)
    for _, n, w in short:
        if budget == 0:
            break
        if 5 - n <= budget:
            chosen.append(w)
            budget -= 5 - n
    if budget != 0:
        sys.exit(f"letter budget not met: {budget} left")
    longs = sorted((r, w) for w, r in rank.items() if len(w) == 5)
    need = LINES - len(chosen)
    if need > len(longs):
        sys.exit(f"not enough 5-letter words: need {need}, have {len(longs)}")
    chosen += [w for _, w in longs[:need]]
    return sorted(chosen)


def main():
    scowl_dir = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/dict/scowl"
    words = select(pool(scowl_dir))
    text = "".join(w + "\n" for w in words)
    if len(words) != LINES or len(text) != BYTES:
        sys.exit(f"got {len(words)} lines and {len(text)} bytes")
    if words[:3] != ["aa", "aaa", "aah"] or words[-2:] != ["zyga", "zyme"]:
        sys.exit(f"unexpected ends: {words[:3]} {words[-2:]}")
    sys.stdout.write(text)


if __name__ == "__main__":
    main()
