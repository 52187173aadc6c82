#!/usr/bin/env python3
"""Compares the pronunciations the German letter-to-sound rules give with espeak-ng's German phonemes.

A tool for the developers, not a test: espeak's phonemes are mapped to the phones of the English
acoustic model with a fixed table (the same choices the rules make for sounds English lacks: the
ich-sound as SH, the ach-sound as HH, [ø]/[œ] as ER, the vocalised "-er" as AH, and the German front
vowels a step closer than the English ones: [eː], [ɪ] and [yː] as IY, [ɛ] and [ɛː] as EY) and
aligned phone by phone with the rules' pronunciation. Prints every word that differs and a count
of the differences by kind, so that a rule that is wrong for a whole class of words shows up.

Usage: aussprache_vergleichen.py PATH-TO-korbly-erkennen [--woerter FILE] [--nur-zaehlung]
Without --woerter the words are those of the default data's grammar (korbly-erkennen --grammatik);
with it, the words of FILE (one a line) are spoken by the rules (korbly-erkennen --regeln).
"""

import argparse
import collections
import re
import subprocess
import sys

# espeak-ng's German phoneme names (-x) and the model's phones they are heard as.
ZUORDNUNG = {
    "a": ["AA"], "a:": ["AA"], "A": ["AA"], "A:": ["AA"],
    "E": ["EY"], "E2": ["EY"], "E:": ["EY"], "e": ["IY"], "e:": ["IY"], "EI": ["EY"],
    "@": ["AH"], "3": ["AH"],
    "I": ["IY"], "i": ["IY"], "i:": ["IY"],
    "O": ["AO"], "o": ["OW"], "o:": ["OW"],
    "U": ["UH"], "u": ["UW"], "u:": ["UW"], "UR": ["UH", "R"],
    "Y": ["ER"], "Y:": ["ER"], "W": ["ER"],
    "y": ["UH"], "y:": ["IY"],
    "aI": ["AY"], "aU": ["AW"], "OY": ["OY"],
    "p": ["P"], "b": ["B"], "t": ["T"], "d": ["D"], "k": ["K"], "g": ["G"],
    "f": ["F"], "v": ["V"], "s": ["S"], "z": ["Z"], "S": ["SH"], "Z": ["ZH"],
    "C": ["SH"], "x": ["HH"], "h": ["HH"],
    "m": ["M"], "n": ["N"], "N": ["NG"], "l": ["L"], "r": ["R"], "R": ["R"], "j": ["Y"],
    "ts": ["T", "S"], "tS": ["CH"], "pF": ["P", "F"], "dZ": ["JH"],
}
# Marks without a sound of their own: stress, glottal stop, pauses, palatalisation.
OHNE_LAUT = re.compile(r"^(_[!|:]?|_|;|#)$")


def espeak_phone(wort):
    aus = subprocess.run(["espeak-ng", "-v", "de", "-q", "-x", "--sep= ", wort],
                         capture_output=True, text=True, check=True).stdout
    phone = []
    unbekannt = []
    for p in aus.split():
        p = p.replace("'", "").replace(",", "")
        if not p or OHNE_LAUT.match(p):
            continue
        if p in ZUORDNUNG:
            phone += ZUORDNUNG[p]
        else:
            unbekannt.append(p)
            phone.append("?" + p)
    return phone, unbekannt


def wort_aus_token(token):
    """The written word of a grammar token: umlauts back (not inside "au", "eu", "qu", …), amounts as digits."""
    if re.fullmatch(r"n\d+", token):
        return token[1:]
    token = re.sub(r"(?<![aeo])ae", "ä", token)
    token = re.sub(r"(?<![aei])oe", "ö", token)
    token = re.sub(r"(?<![aeq])ue", "ü", token)
    return token


def ausrichten(a, b):
    """Edit-distance alignment of two phone lists: pairs (x, y), None for a gap."""
    n, m = len(a), len(b)
    d = [[0] * (m + 1) for _ in range(n + 1)]
    for i in range(n + 1):
        d[i][0] = i
    for j in range(m + 1):
        d[0][j] = j
    for i in range(1, n + 1):
        for j in range(1, m + 1):
            d[i][j] = min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1]))
    paare = []
    i, j = n, m
    while i > 0 or j > 0:
        if i > 0 and j > 0 and d[i][j] == d[i - 1][j - 1] + (a[i - 1] != b[j - 1]):
            paare.append((a[i - 1], b[j - 1]))
            i, j = i - 1, j - 1
        elif i > 0 and d[i][j] == d[i - 1][j] + 1:
            paare.append((a[i - 1], None))
            i -= 1
        else:
            paare.append((None, b[j - 1]))
            j -= 1
    return list(reversed(paare)), d[n][m]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("erkennen")
    ap.add_argument("--woerter")
    ap.add_argument("--nur-zaehlung", action="store_true")
    args = ap.parse_args()

    paare = []  # (word, rules' phones)
    if args.woerter:
        with open(args.woerter, encoding="utf-8") as f:
            woerter = [w.strip() for w in f if w.strip() and not w.startswith("#")]
        aus = subprocess.run([args.erkennen, "--regeln"] + woerter, capture_output=True, text=True,
                             check=True).stdout
        for zeile in aus.splitlines():
            wort, _, phone = zeile.partition("\t")
            paare.append((wort, phone.split()))
    else:
        aus = subprocess.run([args.erkennen, "--grammatik"], capture_output=True, text=True, check=True).stdout
        nach_grammatik = aus.split("\n\n", 1)[1] if "\n\n" in aus else aus
        for zeile in nach_grammatik.splitlines():
            teile = zeile.split()
            if len(teile) < 2 or "(" in teile[0]:
                continue
            paare.append((wort_aus_token(teile[0]), teile[1:]))

    zaehlung = collections.Counter()
    beispiele = collections.defaultdict(list)
    gleich = 0
    unbekannt_gesamt = collections.Counter()
    for wort, regel in paare:
        referenz, unbekannt = espeak_phone(wort)
        unbekannt_gesamt.update(unbekannt)
        ausgerichtet, abstand = ausrichten(regel, referenz)
        if abstand == 0:
            gleich += 1
            continue
        for x, y in ausgerichtet:
            if x != y:
                art = f"{x or '-'} -> {y or '-'}"
                zaehlung[art] += 1
                if len(beispiele[art]) < 8:
                    beispiele[art].append(wort)
        if not args.nur_zaehlung:
            print(f"{wort:24} rules: {' '.join(regel):40} espeak: {' '.join(referenz)}")
    print(f"\n{gleich} of {len(paare)} words alike; differences by kind (rules -> espeak):")
    for art, anzahl in zaehlung.most_common():
        print(f"{anzahl:4}  {art:14} {', '.join(beispiele[art])}")
    if unbekannt_gesamt:
        print("espeak phonemes without a mapping:", dict(unbekannt_gesamt), file=sys.stderr)


if __name__ == "__main__":
    main()
