#!/usr/bin/env python3
"""Independent reader of the both-curves exports: the CSV file (semicolons, decimal points) or the
clipboard text (tabs, decimal commas) read with Python's csv module, printed as JSON: the header
rows and the four columns, an empty cell as null."""
import csv
import json
import sys


def lire(chemin, genre):
    with open(chemin, newline="", encoding="ascii") as f:
        texte = f.read()
    if genre == "csv":
        lignes = list(csv.reader(texte.split("\r\n")[:-1], delimiter=";"))
        entetes, donnees = lignes[:2], lignes[2:]
    else:
        lignes = list(csv.reader(texte.split("\n")[:-1], delimiter="\t"))
        entetes, donnees = lignes[:1], lignes[1:]
    colonnes = [[], [], [], []]
    for ligne in donnees:
        if len(ligne) != 4:
            raise SystemExit(f"row of {len(ligne)} cells: {ligne!r}")
        for i, cellule in enumerate(ligne):
            colonnes[i].append(float(cellule.replace(",", ".")) if cellule else None)
    return {"entetes": entetes, "colonnes": colonnes}


if __name__ == "__main__":
    json.dump(lire(sys.argv[1], sys.argv[2]), sys.stdout)
