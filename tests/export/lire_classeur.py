"""Reads a workbook written by the export and prints what the tests check, as JSON.

Cells, formats, merges and sizes come from openpyxl; pictures and charts, which openpyxl does
not load, come from the package's drawing and chart XML.
"""
import json
import posixpath
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

NS = {
    "xdr": "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing",
    "a": "http://schemas.openxmlformats.org/drawingml/2006/main",
    "c": "http://schemas.openxmlformats.org/drawingml/2006/chart",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
}
EMU_PAR_PIXEL = 9525


def relations(paquet, partie):
    dossier, nom = posixpath.split(partie)
    chemin = posixpath.join(dossier, "_rels", nom + ".rels")
    if chemin not in paquet.namelist():
        return {}
    racine = ET.fromstring(paquet.read(chemin))
    return {
        r.get("Id"): posixpath.normpath(posixpath.join(dossier, r.get("Target")))
        for r in racine.findall("rel:Relationship", NS)
    }


def texte(element):
    return "".join(t.text or "" for t in element.iter("{%s}t" % NS["a"])) if element is not None else None


def couleur(c):
    return (c.rgb if c is not None and c.type == "rgb" else None)


def coin(a, nom):
    c = a.find("xdr:" + nom, NS)
    return (int(c.find("xdr:col", NS).text), int(c.find("xdr:colOff", NS).text) // EMU_PAR_PIXEL,
            int(c.find("xdr:row", NS).text), int(c.find("xdr:rowOff", NS).text) // EMU_PAR_PIXEL)


def ancre(a, ws):
    """Top-left cell and offset of a two-cell anchor, and its size in pixels measured from its
    two corners over the sheet's column widths and row heights (Calibri 11 defaults)."""
    col, dx, ligne, dy = coin(a, "from")
    col2, dx2, ligne2, dy2 = coin(a, "to")

    def largeur_colonne(i):
        largeur = None
        for dim in ws.column_dimensions.values():
            if dim.min and dim.max and dim.min <= i + 1 <= dim.max and dim.width:
                largeur = dim.width
        return int(largeur * 7 + 0.5) if largeur else 64

    def hauteur_ligne(i):
        h = ws.row_dimensions[i + 1].height
        return int(h * 4 / 3 + 0.5) if h else 20

    return {
        "col": col, "ligne": ligne, "dx": dx, "dy": dy,
        "largeur": sum(largeur_colonne(i) for i in range(col, col2)) - dx + dx2,
        "hauteur": sum(hauteur_ligne(i) for i in range(ligne, ligne2)) - dy + dy2,
    }


def axe(ax):
    minimum = ax.find("c:scaling/c:min", NS)
    return {
        "nom": texte(ax.find("c:title", NS)),
        "grille": ax.find("c:majorGridlines", NS) is not None,
        "min": float(minimum.get("val")) if minimum is not None else None,
    }


def graphique(paquet, partie):
    racine = ET.fromstring(paquet.read(partie))
    nuage = racine.find(".//c:scatterChart", NS)
    series = []
    for s in nuage.findall("c:ser", NS):
        ligne = s.find("c:spPr/a:ln/a:solidFill/a:srgbClr", NS)
        lisse = s.find("c:smooth", NS)
        series.append({
            "x": s.find("c:xVal//c:f", NS).text,
            "y": s.find("c:yVal//c:f", NS).text,
            "couleur": ligne.get("val") if ligne is not None else None,
            "lisse": lisse is not None and lisse.get("val", "1") in ("1", "true"),
        })
    # Each series' own copy of its points (x then y): their count and the points' numbers, or
    # None when the chart keeps no copy.
    copies = []
    for s in nuage.findall("c:ser", NS):
        for nom in ("xVal", "yVal"):
            cache = s.find("c:%s//c:numCache" % nom, NS)
            copies.append(None if cache is None else {
                "compte": int(cache.find("c:ptCount", NS).get("val")),
                "numeros": [int(p.get("idx")) for p in cache.findall("c:pt", NS)],
            })
    titre = racine.find("c:chart/c:title", NS)
    axes = {a.find("c:axPos", NS).get("val"): axe(a) for a in racine.findall(".//c:valAx", NS)}
    return {
        "copies": copies,
        "style": nuage.find("c:scatterStyle", NS).get("val"),
        "titre": texte(titre),
        "formule_titre": titre is not None and titre.find(".//c:f", NS) is not None,
        "titre_supprime": (racine.find("c:chart/c:autoTitleDeleted", NS) is not None
                           and racine.find("c:chart/c:autoTitleDeleted", NS).get("val") == "1"),
        "series": series,
        "axe_x": axes.get("b"),
        "axe_y": axes.get("l"),
    }


def dessins(paquet, partie_feuille, ws):
    images, graphiques = [], []
    for partie in relations(paquet, partie_feuille).values():
        if "/drawings/" not in partie:
            continue
        liens = relations(paquet, partie)
        racine = ET.fromstring(paquet.read(partie))
        for a in list(racine):
            if a.find("xdr:pic", NS) is not None:
                blip = a.find(".//a:blip", NS)
                images.append(dict(ancre(a, ws), image=liens[blip.get("{%s}embed" % NS["r"])]))
            elif a.find("xdr:graphicFrame", NS) is not None:
                c = a.find(".//c:chart", NS)
                graphiques.append(dict(ancre(a, ws), **graphique(paquet, liens[c.get("{%s}id" % NS["r"])])))
    return images, graphiques


def police(cellule):
    f = cellule.font
    return {"gras": bool(f.b), "taille": f.sz, "couleur": couleur(f.color)}


def alignement(cellule):
    return {"h": cellule.alignment.horizontal, "v": cellule.alignment.vertical}


def feuille(ws, paquet, partie):
    b3 = ws["B3"]
    donnees = []
    ligne = 7
    while ws.cell(ligne, 2).value is not None or ws.cell(ligne, 3).value is not None:
        donnees.append([ws.cell(ligne, 2).value, ws.cell(ligne, 3).value])
        ligne += 1
    images, graphiques = dessins(paquet, partie, ws)
    return {
        "fusions": sorted(str(r) for r in ws.merged_cells.ranges),
        "banniere": dict(valeur=b3.value, **police(b3), **alignement(b3),
                         bordures=[getattr(b3.border, c).style for c in ("left", "right", "top", "bottom")],
                         couleur_bordure=couleur(b3.border.top.color),
                         bordure_P3=ws["P3"].border.right.style),
        "hauteur_ligne_3": ws.row_dimensions[3].height,
        # Column spans with their stored widths (a width of n characters is stored as n + 5/7).
        "colonnes": sorted([d.min, d.max, d.width] for d in ws.column_dimensions.values() if d.width),
        "entetes": [dict(valeur=ws[c].value, **police(ws[c]), **alignement(ws[c])) for c in ("B6", "C6")],
        "donnees": donnees,
        "formats_donnees": sorted({json.dumps(dict(gras=bool(ws.cell(l, c).font.b), **alignement(ws.cell(l, c))))
                                   for l in range(7, ligne) for c in (2, 3)}),
        "images": images,
        "graphiques": graphiques,
    }


def feuille_modelisation(ws):
    """The results sheet: its title, and its table as rows of values keyed by the label in B."""
    lignes = {}
    for ligne in ws.iter_rows(min_row=4, min_col=2, values_only=True):
        if ligne and ligne[0] is not None:
            lignes[ligne[0]] = list(ligne[1:])
    return {"titre": dict(valeur=ws["B2"].value, **police(ws["B2"])), "lignes": lignes}


def main(chemin):
    classeur = openpyxl.load_workbook(chemin)
    with zipfile.ZipFile(chemin) as paquet:
        racine = ET.fromstring(paquet.read("xl/workbook.xml"))
        liens = relations(paquet, "xl/workbook.xml")
        parties = {s.get("name"): liens[s.get("{%s}id" % NS["r"])] for s in racine.findall("m:sheets/m:sheet", NS)}
        resultat = {"feuilles": classeur.sheetnames}
        for nom in classeur.sheetnames:
            if nom == "Modélisation":
                resultat[nom] = feuille_modelisation(classeur[nom])
            else:
                resultat[nom] = feuille(classeur[nom], paquet, parties[nom])
    json.dump(resultat, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
