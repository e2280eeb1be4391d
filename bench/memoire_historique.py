#!/usr/bin/env python3
"""Memory of the real program when one large file is opened into curve 1 again and again: what
the undo history costs a session.

    python3 bench/memoire_historique.py [--points 1000000] [--chargements 22] [--distincts]
                                        [--programme build-release/tauvolt]

The program runs under a private Xvfb on a pseudo-terminal board (tests/e2e/tauvolt_x11.py), and
the file is opened as a user does: Ctrl+O, the path typed into the real dialog, Return, Oui to
"Remplacer la courbe 1 ?". Each load has a name of its own (hard links of one file, or with
--distincts files whose voltages differ, so that no two loads hold the same points), which the
window's title then names: that is when the load is over. After each load VmRSS is read from
/proc; VmHWM (the peak) at the end. Then Ctrl+Z is pressed back through every step the history
kept, and the number of steps is printed. Not a test.
"""

import argparse
import os
import sys
import time
import unittest

RACINE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(RACINE, "tests", "e2e"))


def lire_status(pid, cle):
    with open(f"/proc/{pid}/status") as f:
        for ligne in f:
            if ligne.startswith(cle + ":"):
                return int(ligne.split()[1]) / 1024
    raise RuntimeError("no " + cle)


def ecrire_fichier(chemin, points, decalage):
    """A discharge of `points` lines `t;u`, times in seconds: about 15 bytes a line."""
    with open(chemin, "w") as f:
        bloc = []
        for i in range(points):
            bloc.append(f"{i * 0.01:.2f};{5.0 * (1 - i / points) + decalage:.4f}\n")
            if len(bloc) >= 100000:
                f.write("".join(bloc))
                bloc.clear()
        f.write("".join(bloc))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--chargements", type=int, default=22)
    parser.add_argument("--distincts", action="store_true", help="every load holds other voltages")
    parser.add_argument("--programme", default=os.path.join(RACINE, "build-release", "tauvolt"))
    args = parser.parse_args()
    os.environ["TAUVOLT_PROGRAMME"] = os.path.abspath(args.programme)
    os.environ.setdefault("TAUVOLT_DELAI", "120")
    import tauvolt_x11 as x

    class Mesure(x.ProgrammeX11):
        def runTest(self):
            chemins = []
            for k in range(args.chargements):
                chemin = os.path.join(self.dossier, f"m{k:02d}.csv")
                if args.distincts:
                    ecrire_fichier(chemin, args.points, k * 1e-4)
                elif k == 0:
                    ecrire_fichier(chemin, args.points, 0)
                else:
                    os.link(chemins[0], chemin)
                chemins.append(chemin)
            self.demarrer_pret()
            pid = self.processus.pid
            print(f"after start: VmRSS {lire_status(pid, 'VmRSS'):.0f} MB", flush=True)
            for k, chemin in enumerate(chemins):
                debut = time.monotonic()
                self.touches(self.principale, "ctrl+o")
                dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
                self.taper(dialogue, chemin)
                self.touches(dialogue, "Return")
                if k > 0:
                    self.repondre(self.question(), True)  # "Remplacer la courbe 1 ?"
                nom = os.path.basename(chemin).replace(".", r"\.")
                self.attendre_fenetre(f"^Tauvolt — {nom}$", quoi=f"load {k + 1} did not end")
                self.assertTrue(x.attendre(self.pas_de_question), "a box stayed up")
                print(f"load {k + 1:2d}: {time.monotonic() - debut:5.1f} s, VmRSS {lire_status(pid, 'VmRSS'):6.0f} MB",
                      flush=True)
            print(f"peak VmHWM {lire_status(pid, 'VmHWM'):.0f} MB, final VmRSS {lire_status(pid, 'VmRSS'):.0f} MB")
            # Ctrl+Z back through the history: each step brings back the previous file's name, and
            # the last one the empty curve (the title without a name).
            pas = 0
            for k in range(len(chemins) - 2, -2, -1):
                attendu = "^Tauvolt$" if k < 0 else f"^Tauvolt — m{k:02d}\\.csv$"
                self.touches(self.principale, "ctrl+z")
                if not x.attendre(lambda: self.fenetres(attendu), delai=10):
                    break
                pas += 1
            print(f"undo steps kept: {pas} of {len(chemins)}")
            self.processus.kill()

    resultat = unittest.TextTestRunner(verbosity=0).run(Mesure())
    sys.exit(0 if resultat.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
