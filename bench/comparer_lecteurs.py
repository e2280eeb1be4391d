#!/usr/bin/python3
"""Times Tauvolt's file readers against numpy.loadtxt and pandas.read_csv (CSV, with decimal
points and with decimal commas) and openpyxl in read-only mode (workbook) on the very same files,
and prints the ratios. Not a test: a measurement.

    bench/comparer_lecteurs.py [BENCH_PROGRAM] [--tours N]
        (default build-release/bench/bench_lecture_mesures, 5 rounds)

Run from the repository's folder. The files are the ones bench_lecture_mesures measures (it writes
them with --fichiers=DIR): the CSV and XLSX exports of a curve of 7,200 and 86,400 points, the
CSV export of a million points, and the same CSV files with decimal commas (what a French
spreadsheet writes: "0,5;4,98"). Every figure is a median of per-call CPU times (Tauvolt: Google
Benchmark's cpu_time; Python: time.process_time over repeated calls), so that another program
loading the machine counts less; the two sides alternate round by round (Tauvolt's program once,
then each Python reader once), so that a change of load falls on both. Debian's python3-numpy,
python3-pandas and python3-openpyxl are used (installed by scripts/setup); a reader whose module
is missing is left out.
"""
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

# (Tauvolt's benchmark, file name prefix, extension, sizes, Python reader's key)
MESURES = (
    ("BM_FichierCsv", "m", "csv", (7200, 86400, 1000000), "numpy"),
    ("BM_FichierCsv", "m", "csv", (86400, 1000000), "pandas"),
    ("BM_FichierCsvVirgules", "v", "csv", (86400, 1000000), "pandas,"),
    ("BM_FichierClasseur", "m", "xlsx", (7200, 86400), "openpyxl"),
)


def cpu_par_appel(lire, chemin, minimum_s):
    """CPU time (ms) per call, over as many calls as fill minimum_s."""
    appels, debut = 0, time.process_time()
    while True:
        lire(chemin)
        appels += 1
        ecoule = time.process_time() - debut
        if ecoule >= minimum_s:
            return ecoule / appels * 1000


def lecteurs_python():
    lecteurs = {}
    try:
        import numpy

        # Tauvolt's CSV: two header lines ("temps;Tension", "s;V"), then time;voltage.
        lecteurs["numpy"] = ("numpy.loadtxt", lambda c: numpy.loadtxt(c, delimiter=";", skiprows=2))
    except ImportError:
        print("numpy missing: its CSV comparison left out (scripts/setup installs python3-numpy)")
    try:
        import pandas

        lecteurs["pandas"] = ("pandas.read_csv", lambda c: pandas.read_csv(c, sep=";", skiprows=2, header=None))
        lecteurs["pandas,"] = ("read_csv(decimal=',')",
                               lambda c: pandas.read_csv(c, sep=";", decimal=",", skiprows=2, header=None))
    except ImportError:
        print("pandas missing: its CSV comparisons left out (scripts/setup installs python3-pandas)")
    try:
        import openpyxl

        def lire_classeur(c):
            classeur = openpyxl.load_workbook(c, read_only=True)
            feuille = classeur["Courbe_1"]
            points = [(b, v) for b, v in feuille.iter_rows(min_row=7, min_col=2, max_col=3, values_only=True)]
            classeur.close()
            return points

        lecteurs["openpyxl"] = ("openpyxl read-only", lire_classeur)
    except ImportError:
        print("openpyxl missing: workbook comparison left out (scripts/setup installs python3-openpyxl)")
    return lecteurs


def tour_tauvolt(programme, noms):
    """One run of the benchmark program over `noms`: cpu_time (ms) per benchmark name."""
    filtre = "^(" + "|".join(sorted(noms)) + ")$"
    sortie = subprocess.run(
        [programme, f"--benchmark_filter={filtre}", "--benchmark_format=json", "--benchmark_min_time=0.3"],
        check=True, capture_output=True, text=True).stdout
    temps = {}
    for b in json.loads(sortie)["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"{b['name']}: {b.get('error_message')}")
        facteur = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        temps[b["run_name"]] = b["cpu_time"] * facteur
    return temps


def main():
    arguments = sys.argv[1:]
    tours = 5
    if "--tours" in arguments:
        i = arguments.index("--tours")
        tours = int(arguments[i + 1])
        del arguments[i:i + 2]
    programme = arguments[0] if arguments else "build-release/bench/bench_lecture_mesures"
    lecteurs = lecteurs_python()
    noms = {f"{bench}/{n}" for bench, _, _, tailles, _ in MESURES for n in tailles}
    tauvolt = {nom: [] for nom in noms}
    python = {}
    with tempfile.TemporaryDirectory() as dossier:
        subprocess.run([programme, f"--fichiers={dossier}"], check=True)
        for bench, prefixe, extension, tailles, cle in MESURES:
            if cle in lecteurs:
                for n in tailles:
                    lecteurs[cle][1](str(Path(dossier) / f"{prefixe}_{n}.{extension}"))  # warm the page cache and the module
        for _ in range(tours):
            for nom, t in tour_tauvolt(programme, noms).items():
                tauvolt[nom].append(t)
            for bench, prefixe, extension, tailles, cle in MESURES:
                if cle not in lecteurs:
                    continue
                for n in tailles:
                    chemin = str(Path(dossier) / f"{prefixe}_{n}.{extension}")
                    python.setdefault((cle, n), []).append(cpu_par_appel(lecteurs[cle][1], chemin, 0.3))
    mediane = {nom: statistics.median(v) for nom, v in tauvolt.items()}
    print(f"medians of {tours} alternating rounds, per-call CPU time")
    print(f"{'file':<16}{'points':>9}  {'Tauvolt':>10}  {'Python reader':<22}{'Python':>10}  {'ratio':>7}")
    for bench, prefixe, extension, tailles, cle in MESURES:
        fichier = "csv, commas" if prefixe == "v" else extension
        for n in tailles:
            t = mediane[f"{bench}/{n}"]
            if cle not in lecteurs:
                print(f"{fichier:<16}{n:>9}  {t:>8.2f}ms")
                continue
            p = statistics.median(python[(cle, n)])
            print(f"{fichier:<16}{n:>9}  {t:>8.2f}ms  {lecteurs[cle][0]:<22}{p:>8.2f}ms  {p / t:>6.2f}×")
    for n in (86400, 1000000):
        v, m = mediane[f"BM_FichierCsvVirgules/{n}"], mediane[f"BM_FichierCsv/{n}"]
        print(f"Tauvolt, decimal commas against points, {n} points: {v:.2f} / {m:.2f} ms = {v / m:.2f}×")


if __name__ == "__main__":
    main()
