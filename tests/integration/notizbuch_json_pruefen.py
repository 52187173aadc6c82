"""Reads and writes notebook files the way other programs do, with Python's json module.

    notizbuch_json_pruefen.py lesen <file>      prints what Python reads from a notebook file (as JSON)
    notizbuch_json_pruefen.py schreiben <file>  writes a notebook file (indent=2, ensure_ascii=True)
"""
import datetime
import json
import sys


def lesen(pfad):
    with open(pfad, encoding="utf-8") as f:
        roh = f.read()
    paare = json.loads(roh, object_pairs_hook=lambda p: p)
    buch = json.loads(roh)
    daten = [buch["erstelltAm"], buch["geaendertAm"]] + [n["erstelltAm"] for n in buch["notizen"]]
    print(json.dumps({
        "schluessel": [k for k, _ in paare],
        "notizSchluessel": [[k for k, _ in n] for n in dict(paare)["notizen"]],
        "daten": [datetime.datetime.fromisoformat(d).isoformat(timespec="milliseconds") for d in daten],
        "name": buch["name"],
        "texte": [n["text"] for n in buch["notizen"]],
        "verteilt": [n["istVerteilt"] for n in buch["notizen"]],
        # The file is compact: Python's own compact form of what it read gives the same text.
        "kompakt": json.dumps(buch, ensure_ascii=False, separators=(",", ":")) == roh,
    }, ensure_ascii=True))


def schreiben(pfad):
    buch = {
        "id": "aus-python",
        "name": "Wochenmarkt \u00c4pfel \U0001F34E",
        "notizen": [
            {"id": "n1", "text": "2 mal 500 g Butter\n\"Bio\"",
             "erstelltAm": datetime.datetime(2024, 5, 6, 7, 8, 9, 123456).isoformat(), "istVerteilt": True},
            {"id": "n2", "text": "zwei Kasten Wasser",
             "erstelltAm": datetime.datetime(2024, 5, 7, 18, 0, 0).isoformat(), "istVerteilt": False},
        ],
        "erstelltAm": datetime.datetime(2024, 5, 1, 12, 0, 0).isoformat(),
        "geaendertAm": datetime.datetime(2024, 5, 7, 18, 0, 0, 5000).isoformat(),
    }
    with open(pfad, "w", encoding="utf-8") as f:
        json.dump(buch, f, indent=2, ensure_ascii=True)


if __name__ == "__main__":
    {"lesen": lesen, "schreiben": schreiben}[sys.argv[1]](sys.argv[2])
