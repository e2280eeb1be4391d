#!/usr/bin/python3
"""Times Tauvolt's file readers against numpy.loadtxt (CSV) and openpyxl in read-only mode
(workbook) on the very same files, and prints the ratios. Not a test: a measurement.

    bench/comparer_lecteurs.py [BENCH_PROGRAM]      (default build-release/bench/bench_lecture_mesures)

Run from the repository's folder. The files are the ones bench_lecture_mesures measures (it writes
them with --fichiers=DIR): the CSV and XLSX exports of a curve of 7,200 and 86,400 points. Every
figure is a median of per-call CPU times (Tauvolt: Google Benchmark's cpu_time over repetitions;
Python: time.process_time over the same number of repeated runs), so that another program
loading the machine does not count. Debian's python3-numpy and python3-openpyxl are used (installed
by scripts/setup); a reader whose module is missing is left out.
"""
import json
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TAILLES = (7200, 86400)
REPETITIONS = 5


def mediane_cpu(lire, chemin, minimum_s):
    """Median over REPETITIONS of the CPU time per call, each repetition running at least minimum_s."""
    lire(chemin)  # warm the page cache and the module
    mesures = []
    for _ in range(REPETITIONS):
        appels, debut = 0, time.process_time()
        while True:
            lire(chemin)
            appels += 1
            ecoule = time.process_time() - debut
            if ecoule >= minimum_s:
                break
        mesures.append(ecoule / appels)
    return statistics.median(mesures) * 1000


def lecteurs_python():
    lecteurs = {}
    try:
        import numpy

        # Tauvolt's CSV: two header lines ("temps;Tension", "s;V"), then time;voltage.
        lecteurs["csv"] = ("numpy.loadtxt", lambda c: numpy.loadtxt(c, delimiter=";", skiprows=2))
    except ImportError:
        print("numpy missing: CSV comparison left out (scripts/setup installs python3-numpy)")
    try:
        import openpyxl

        def lire_classeur(c):
            classeur = openpyxl.load_workbook(c, read_only=True)
            feuille = classeur["Courbe_1"]
            points = [(b, v) for b, v in feuille.iter_rows(min_row=7, min_col=2, max_col=3, values_only=True)]
            classeur.close()
            return points

        lecteurs["xlsx"] = ("openpyxl read-only", lire_classeur)
    except ImportError:
        print("openpyxl missing: workbook comparison left out (scripts/setup installs python3-openpyxl)")
    return lecteurs


def mediane_tauvolt(programme):
    """Median cpu_time (ms) per benchmark name, from Google Benchmark's repetitions."""
    sortie = subprocess.run(
        [programme, "--benchmark_filter=BM_Fichier(Csv|Classeur)/(7200|86400)$",
         f"--benchmark_repetitions={REPETITIONS}", "--benchmark_report_aggregates_only=true",
         "--benchmark_format=json", "--benchmark_min_time=0.5"],
        check=True, capture_output=True, text=True).stdout
    medianes = {}
    for b in json.loads(sortie)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            facteur = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            medianes[b["run_name"]] = b["cpu_time"] * facteur
    return medianes


def main():
    programme = sys.argv[1] if len(sys.argv) > 1 else "build-release/bench/bench_lecture_mesures"
    with tempfile.TemporaryDirectory() as dossier:
        subprocess.run([programme, f"--fichiers={dossier}"], check=True)
        tauvolt = mediane_tauvolt(programme)
        lecteurs = lecteurs_python()
        print(f"{'file':<14}{'points':>8}  {'Tauvolt':>10}  {'Python reader':<20}{'Python':>10}  {'ratio':>7}")
        for extension, nom_bench in (("csv", "BM_FichierCsv"), ("xlsx", "BM_FichierClasseur")):
            for n in TAILLES:
                t = tauvolt[f"{nom_bench}/{n}"]
                if extension not in lecteurs:
                    print(f"{extension:<14}{n:>8}  {t:>8.2f}ms")
                    continue
                nom, lire = lecteurs[extension]
                chemin = str(Path(dossier) / f"m_{n}.{extension}")
                p = mediane_cpu(lire, chemin, 0.3)
                print(f"{extension:<14}{n:>8}  {t:>8.2f}ms  {nom:<20}{p:>8.2f}ms  {p / t:>6.1f}×")


if __name__ == "__main__":
    main()
