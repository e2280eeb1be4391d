#!/usr/bin/python3
"""Times Tauvolt's workbook export against Python's XlsxWriter writing the same workbook (the sheet
Courbe_1: banner, logo, the two-column table, the smoothed scatter chart), and checks with openpyxl
that the two workbooks hold the same cells. Not a test: a measurement.

XlsxWriter is timed in its default mode, which writes the same workbook as Tauvolt (the chart's
cached points, shared strings, the pictures placed over rows of their real heights), and in its
constant_memory mode, which writes each row as it comes and therefore leaves out the chart's
cached points, writes strings inline, and places pictures as if every row had the default
height.

    bench/comparer_export.py [BENCH_PROGRAM] [--tours N]
        (default build-release/bench/bench_export, 5 rounds)
    bench/comparer_export.py --cellules A.xlsx B.xlsx
        compares two workbooks cell by cell (every sheet, every value and its type) and says
        where they differ; exit status 1 when they do.

Run from the repository's folder (the logo). The curves are bench_export's: 86,400 and 1,000,000
points, as a recording holds them ("releve": a sample every 0.5 s, voltages with two decimals) or
with every digit of a double ("calcul"). Every figure is a median of per-call CPU times (Tauvolt:
Google Benchmark's cpu_time of one write; Python: time.process_time of one write), the two sides
alternating round by round. Debian's python3-xlsxwriter and python3-openpyxl are used (installed
by scripts/setup).
"""
import json
import math
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TAILLES = (86400, 1000000)
FORMES = ("releve", "calcul")
MODES = {"defaut": {}, "constant_memory": {"constant_memory": True}}


def courbe(n, calcul):
    temps = [0.5 * i for i in range(n)]
    tensions = []
    for t in temps:
        u = 5 * (1 - math.exp(-t / 4.7))
        # C's std::round: halves away from zero (Python's round() goes to even).
        tensions.append(u if calcul else math.floor(100 * u + 0.5) / 100)
    return temps, tensions


def ecrire_xlsxwriter(chemin, temps, tensions, options=None):
    """The workbook bench_export writes, with the same calls, through Python's XlsxWriter."""
    import xlsxwriter

    classeur = xlsxwriter.Workbook(chemin, options or {})
    banniere = classeur.add_format({"bold": True, "font_size": 22, "font_color": "#FFAE00", "align": "center",
                                    "valign": "vcenter", "border": 2, "border_color": "#969696"})
    entete = classeur.add_format({"bold": True, "align": "center"})
    donnee = classeur.add_format({"align": "center"})
    feuille = classeur.add_worksheet("Courbe_1")
    feuille.set_row(2, 30)
    feuille.set_column(1, 2, 18)
    feuille.merge_range(2, 1, 2, 15, "Tauvolt", banniere)
    feuille.insert_image(0, 1, "images/logo.png", {"x_offset": 10, "y_offset": 2})
    feuille.write_string(5, 1, "Temps (s)", entete)
    feuille.write_string(5, 2, "Tension (V)", entete)
    for i, (t, u) in enumerate(zip(temps, tensions)):
        feuille.write_number(6 + i, 1, t, donnee)
        feuille.write_number(6 + i, 2, u, donnee)
    graphique = classeur.add_chart({"type": "scatter", "subtype": "smooth"})
    fin = len(temps) + 6
    graphique.add_series({"categories": f"=Courbe_1!$B$7:$B${fin}", "values": f"=Courbe_1!$C$7:$C${fin}",
                          "line": {"color": "red"}})
    graphique.set_title({"name": "Tension en fonction du temps"})
    graphique.set_x_axis({"name": "Temps (s)", "major_gridlines": {"visible": True}, "min": 0})
    graphique.set_y_axis({"name": "Tension (V)", "min": 0})
    feuille.insert_chart(5, 3, graphique, {"x_offset": 20, "y_offset": 10, "x_scale": 800 / 480,
                                           "y_scale": 500 / 288})
    classeur.close()


def cellules(chemin):
    """Every sheet's cells as {sheet: {(row, col): (type, value)}}, read by openpyxl."""
    import openpyxl

    classeur = openpyxl.load_workbook(chemin, read_only=True)
    contenu = {}
    for feuille in classeur.worksheets:
        cases = {}
        for ligne in feuille.iter_rows():
            for c in ligne:
                if getattr(c, "value", None) is not None:
                    cases[(c.row, c.column)] = (type(c.value).__name__, c.value)
        contenu[feuille.title] = cases
    classeur.close()
    return contenu


def differences(a, b):
    """What differs between two workbooks' cells, as lines of text (at most a few per sheet)."""
    ca, cb = cellules(a), cellules(b)
    lignes = []
    if list(ca) != list(cb):
        lignes.append(f"sheets {list(ca)} against {list(cb)}")
    for nom in ca:
        if nom not in cb:
            continue
        fa, fb = ca[nom], cb[nom]
        ecarts = [k for k in sorted(set(fa) | set(fb)) if fa.get(k) != fb.get(k)]
        for k in ecarts[:5]:
            lignes.append(f"{nom} {k}: {fa.get(k)!r} against {fb.get(k)!r}")
        if len(ecarts) > 5:
            lignes.append(f"{nom}: {len(ecarts)} cells differ")
    return lignes


def tour_tauvolt(programme):
    """One run of the workbook benchmarks: cpu_time (ms) per (points, form)."""
    sortie = subprocess.run(
        [programme, "--benchmark_filter=^BM_ecrire_classeur_courbe/", "--benchmark_format=json",
         "--benchmark_min_time=0.01"],
        check=True, capture_output=True, text=True).stdout
    temps = {}
    for b in json.loads(sortie)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']}: {b.get('error_message')}")
        _, n, forme = b["run_name"].split("/")
        facteur = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        temps[(int(n), FORMES[int(forme)])] = b["cpu_time"] * facteur
    return temps


def main():
    arguments = sys.argv[1:]
    if arguments[:1] == ["--cellules"]:
        ecarts = differences(arguments[1], arguments[2])
        print("\n".join(ecarts) if ecarts else "same cells")
        return 1 if ecarts else 0
    tours = 5
    if "--tours" in arguments:
        i = arguments.index("--tours")
        tours = int(arguments[i + 1])
        del arguments[i:i + 2]
    programme = arguments[0] if arguments else "build-release/bench/bench_export"
    courbes = {(n, f): courbe(n, f == "calcul") for n in TAILLES for f in FORMES}
    tauvolt, python = {}, {}
    with tempfile.TemporaryDirectory() as dossier:
        # The same cells on both sides, before anything is timed.
        subprocess.run([programme, f"--classeurs={dossier}"], check=True)
        for (n, f), (t, u) in courbes.items():
            chemin = str(Path(dossier) / f"python_{n}_{f}.xlsx")
            ecrire_xlsxwriter(chemin, t, u)
            ecarts = differences(str(Path(dossier) / f"classeur_{n}_{f}.xlsx"), chemin)
            print(f"{n} points, {f}: " + ("same cells as XlsxWriter's" if not ecarts else "; ".join(ecarts)))
        for _ in range(tours):
            for cle, t in tour_tauvolt(programme).items():
                tauvolt.setdefault(cle, []).append(t)
            for (n, f), (t, u) in courbes.items():
                for mode, options in MODES.items():
                    debut = time.process_time()
                    ecrire_xlsxwriter(str(Path(dossier) / "python.xlsx"), t, u, options)
                    python.setdefault((n, f, mode), []).append((time.process_time() - debut) * 1000)
    print(f"medians of {tours} alternating rounds, per-call CPU time")
    print(f"{'points':>9}  {'form':<8}{'Tauvolt':>11}  {'XlsxWriter':>11}  {'ratio':>7}  "
          f"{'constant_memory':>15}  {'ratio':>7}")
    for n in TAILLES:
        for f in FORMES:
            t = statistics.median(tauvolt[(n, f)])
            p, m = (statistics.median(python[(n, f, mode)]) for mode in MODES)
            print(f"{n:>9}  {f:<8}{t:>9.1f}ms  {p:>9.1f}ms  {p / t:>6.2f}×  {m:>13.1f}ms  {m / t:>6.2f}×")
    return 0


if __name__ == "__main__":
    sys.exit(main())
