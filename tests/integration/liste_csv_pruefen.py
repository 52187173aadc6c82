"""Reads and writes list CSV files the way other programs do, with Python's csv module.

    liste_csv_pruefen.py lesen <file>               prints what Python reads from a list file (as JSON)
    liste_csv_pruefen.py schreiben <file>           writes a list file (default dialect, LF, utf-8-sig)
    liste_csv_pruefen.py latin1 <file>              writes the same rows encoded as Latin-1
    liste_csv_pruefen.py zeit <file> <runs>         prints the seconds of reading the file with csv (best run)
"""
import base64
import csv
import hashlib
import json
import sys
import time


def lesen(pfad):
    with open(pfad, encoding="utf-8", newline="") as f:
        roh = f.read()
    with open(pfad, encoding="utf-8", newline="") as f:
        zeilen = list(csv.reader(f))
    abschnitte = {}
    aktuell = None
    for zeile in zeilen:
        if len(zeile) == 1 and zeile[0].startswith("#"):
            aktuell = zeile[0]
            abschnitte[aktuell] = []
        elif aktuell is not None and zeile:
            abschnitte[aktuell].append(zeile)
    ergebnis = {"abschnitte": list(abschnitte), "kopf": {}, "laengenPassen": True, "zeilen": {}, "fotos": []}
    for name, inhalt in abschnitte.items():
        kopf = inhalt[0]
        ergebnis["kopf"][name] = kopf
        ergebnis["zeilen"][name] = inhalt[1:]
        if any(len(z) != len(kopf) for z in inhalt[1:]):
            ergebnis["laengenPassen"] = False
        if name == "#ARTIKEL" and "Foto_Base64" in kopf:
            spalte = kopf.index("Foto_Base64")
            ergebnis["fotos"] = [hashlib.sha256(base64.b64decode(z[spalte], validate=True)).hexdigest() if z[spalte] else ""
                                 for z in inhalt[1:]]
    ergebnis["bom"] = roh.startswith("\ufeff")
    ergebnis["endetMitZeilenumbruch"] = roh.endswith("\n")
    ergebnis["leereZeilen"] = sum(1 for z in zeilen if not z)
    print(json.dumps(ergebnis, ensure_ascii=True))


ZEILEN = [
    ["#SUPERMAERKTE"],
    ["Name", "Farbe", "KategorieReihenfolge"],
    ["Markt am Eck", "#00FF00", "Obst,Brot"],
    [],
    ["#ARTIKEL"],
    ["Name_DE", "Name_PL", "Name_EN", "Name_CS", "Name_NL", "Kategorie", "Supermarkt", "Anzahl", "Menge", "Einheit",
     "Preis", "Bemerkung", "Erledigt", "Farbe"],
    ["K\u00e4se, alt", "Ser", "", "", "", "Milchprodukte", "Markt am Eck", "2", "250", "gramm", "3,49",
     "sagt \"w\u00fcrzig\"\nzweite Zeile", "ja", ""],
    ["0815", "", "", "", "", "", "Markt am Eck", "1", "", "", "", "", "Nein", "#FF0000"],
    ["#1", "", "", "", "", "Obst", "", "x", "1e3", "KILOGRAMM", "nan", "", "JA", ""],
    ["'=1+1", "", "", "", "", "", "", "-2", "", "", "", "", "", ""],
]


def schreiben(pfad, kodierung):
    with open(pfad, "w", encoding=kodierung, newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerows(ZEILEN)


def zeit(pfad, laeufe):
    beste = None
    for _ in range(laeufe):
        anfang = time.perf_counter()
        with open(pfad, encoding="utf-8", newline="") as f:
            zeilen = list(csv.reader(f))
        dauer = time.perf_counter() - anfang
        beste = dauer if beste is None else min(beste, dauer)
    print(json.dumps({"sekunden": beste, "zeilen": len(zeilen)}))


if __name__ == "__main__":
    befehl = sys.argv[1]
    if befehl == "lesen":
        lesen(sys.argv[2])
    elif befehl == "schreiben":
        schreiben(sys.argv[2], "utf-8-sig")
    elif befehl == "latin1":
        schreiben(sys.argv[2], "latin-1")
    elif befehl == "zeit":
        zeit(sys.argv[2], int(sys.argv[3]))
