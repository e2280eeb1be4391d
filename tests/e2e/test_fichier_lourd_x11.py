"""A heavy file on a slow disk opened with Ctrl+O over a recorded curve: while it is read, the
window answers a close request at once, a progress box comes with "Annuler", which stops the
reading, and the recorded curve is what an export then writes. The real program, its real dialogs,
xdotool.

The disk is slow by strace: every read of that one file waits LENTEUR_MS before it returns, as a
network share or an old USB stick would make it, so the reading lasts some ten seconds on any
machine; the program's other system calls go at their own pace."""

import csv
import io
import os
import shutil
import time
import unittest

import tauvolt_x11 as x

TENSIONS = [0.10, 1.20, 1.80, 2.30]
# How fast the window must answer while the file is read (a sanitized build may be given more).
DELAI_REPONSE = float(os.environ.get("TAUVOLT_DELAI_REPONSE", "0.2"))
PROGRESSION = "^Ouverture en cours$"
LENTEUR_MS = 40  # each read of the file: about 250 of them, 256 KiB each


def disque_lent(chemin):
    """The command the program runs under for the file at `chemin` to read as from a slow disk."""
    return ["strace", "-f", "-qq", "--seccomp-bpf", "-o", os.devnull, "-P", chemin, "-e", "trace=read,pread64",
            "-e", f"inject=read,pread64:delay_exit={LENTEUR_MS * 1000}"]


class ChargementLourd(x.ProgrammeX11):
    def fichier_lourd(self):
        """16 million short lines, just under the 64 MB cap."""
        chemin = os.path.join(self.dossier, "lourd.txt")
        with open(chemin, "wb") as f:
            bloc = b"1 2\n" * (1 << 18)
            for _ in range(63 * 1024 * 1024 // len(bloc)):
                f.write(bloc)
        return chemin

    def exporter_csv(self, chemin):
        self.demander_csv(chemin)
        def tensions():
            try:
                with open(chemin, "rb") as f:
                    lignes = list(csv.reader(io.StringIO(f.read().decode("utf-8")), delimiter=";"))
                return [float(v.replace(",", ".")) for _, v in lignes[2:]]
            except (OSError, ValueError):
                return None
        x.attendre(lambda: tensions() == TENSIONS)
        return tensions()

    def test_the_window_answers_and_annuler_stops_the_reading(self):
        if not shutil.which("strace"):
            self.fail("strace is missing (scripts/setup installs it)")
        chemin = self.fichier_lourd()
        self.demarrer_pret(devant=disque_lent(chemin))
        self.enregistrer_courbe()

        self.touches(self.principale, "ctrl+o")
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        progression = self.attendre_fenetre(PROGRESSION, quoi="no progress box while the file is read")

        # Close requests while the file is read: the quit question comes at once, each time. Non
        # keeps the program and its reading. The question is the second visible window titled
        # "Tauvolt": one xdotool call a poll, so that the polling adds little to the time measured.
        # The median of three rounds is held to the limit, the machine's load aside.
        def deux_fenetres():
            return len(self.xdotool("search", "--onlyvisible", "--name", "^Tauvolt$", verifier=False).split()) >= 2
        durees = []
        for _ in range(3):
            debut = time.monotonic()
            self.xlib.demander_fermeture(self.principale.id)
            self.assertTrue(x.attendre(deux_fenetres, pas=0.005), "no quit question while the file was read")
            durees.append(time.monotonic() - debut)
            boite = [f for f in self.fenetres("^Tauvolt$") if f.largeur != self.largeur_principale]
            self.assertTrue(boite, "no quit question while the file was read")
            self.repondre(boite[0], False)
            self.assertTrue(x.attendre(self.pas_de_question), "the question stayed up")
        print(f"[close requests answered in {', '.join(f'{d * 1000:.0f}' for d in durees)} ms]")
        self.assertLess(sorted(durees)[1], DELAI_REPONSE, "the window was slow to answer while the file was read")
        self.assertTrue(self.fenetres(PROGRESSION), "the reading ended too soon for the test")

        # Annuler (the keyboard presses the focused button): the box goes, nothing is asked.
        self.xdotool("windowfocus", "--sync", progression.id)
        debut = time.monotonic()
        self.xdotool("key", "space")
        self.assertTrue(x.attendre(lambda: not self.xdotool("search", "--onlyvisible", "--name", PROGRESSION,
                                                            verifier=False).split(), pas=0.005),
                        "the progress box stayed")
        print(f"[Annuler took {(time.monotonic() - debut) * 1000:.0f} ms to close the box]")
        self.verifier_vivant("after Annuler")

        # The recorded curve is still there, as an export shows; no box came meanwhile (a modal
        # one would have kept the Exporter menu from opening).
        self.assertEqual(self.exporter_csv(os.path.join(self.dossier, "apres.csv")), TENSIONS)
        self.assertTrue(self.pas_de_question(), "a box came after Annuler")
        self.assertFalse(self.fenetres(PROGRESSION), "the progress box came back after Annuler")
        self.assertFalse(self.fenetres("^Ouverture impossible$"), "a refusal came after Annuler")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
