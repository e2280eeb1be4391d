"""Every reading of the board recorded: "Toutes les mesures de la carte" and "La carte commande la
charge" ticked in the Options of an earlier run (kept in the settings file of the test's HOME); the
next run records a pty board that streams a line every 10 ms, at rest until the program tells it to
charge a capacitor of τ = 0.3 s. The recording keeps the 10 ms points (read back from the CSV
export) and the Modelling dialog's τ, read as a screen reader reads it, is the board's within the
uncertainty the dialog gives.

TAUVOLT_CAPTURE=FOLDER saves a screenshot of the Options dialog with the box ticked there."""

import csv
import math
import os
import subprocess
import threading
import time
import unittest

import tauvolt_x11 as x
from test_banc_x11 import nombre

TAU = 0.3  # s, the board's R.C
E = 5.0  # V
PAS = 0.01  # s between two lines of the board
CHARGE = 2.5  # s of charge recorded: over eight time constants


class CarteRapide:
    """The board's side of the pty: a line every 10 ms on its own clock, 0 V until the program
    sends "C", then the charge, quantised to the 10 bits of the board's converter."""

    def __init__(self, carte):
        self.carte = carte
        self.arret = threading.Event()
        self.debut_charge = None  # the board's time when "C" arrived
        self.t = 0.0
        self.fil = threading.Thread(target=self.envoyer, daemon=True)

    def tension(self, t):
        if self.debut_charge is None or t < self.debut_charge:
            return 0.0
        u = E * (1 - math.exp(-(t - self.debut_charge) / TAU))
        return round(u / 5 * 1023) * 5 / 1023

    def envoyer(self):
        prochaine = time.monotonic()
        i = 0
        while not self.arret.is_set():
            try:
                recu = os.read(self.carte.fd, 64)
            except BlockingIOError:
                recu = b""
            except OSError:
                return
            if b"C" in recu and self.debut_charge is None:
                self.debut_charge = i * PAS
            self.t = i * PAS
            self.carte.ecrire(f"{self.t:.2f} {self.tension(self.t):.3f}\r\n")
            i += 1
            prochaine += PAS
            time.sleep(max(0.0, prochaine - time.monotonic()))

    def fermer(self):
        self.arret.set()
        self.fil.join(5)


class ToutesLesMesures(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        manque = x.Accessibilite.manque()
        if manque:
            self.fail(manque + " is missing (scripts/setup installs it)")
        self.a11y = x.Accessibilite(self.dossier)
        self.addCleanup(self.a11y.fermer)

    def capturer(self, nom, fenetre):
        dossier = os.environ.get("TAUVOLT_CAPTURE")
        if dossier:
            subprocess.run(["import", "-display", self.ecran.display, "-window", "root", "-crop",
                            f"{fenetre.largeur}x{fenetre.hauteur}+{fenetre.x}+{fenetre.y}", "+repage",
                            os.path.join(dossier, nom)], check=True, timeout=x.DELAI)

    def trouver(self, titre, motif, quoi):
        objet = x.attendre(lambda: self.a11y.trouver(titre, motif) or self.processus.poll() is not None)
        self.verifier_vivant(f"while looking for the {quoi}")
        self.assertTrue(objet, f"no {quoi} in the window {titre!r}")
        return objet

    def demarrer_sur_la_carte(self):
        self.demarrer(environnement=self.a11y.environnement())
        self.carte.ecrire("Arduino voltmetre\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def test_every_ten_millisecond_line_is_recorded_and_the_model_gives_back_the_board_tau(self):
        self.carte.brancher()
        # The earlier run: both boxes ticked in the Options, then Valider.
        self.demarrer_sur_la_carte()
        self.carte.ecrire("0.00 0.000\r\n")
        self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        self.cliquer(self.principale, self.bouton_options)
        options = self.attendre_fenetre("^Options$")
        self.trouver("^Options$", "^Toutes les mesures de la carte$", "every-reading check box")
        self.cliquer(options, (3 + 400 + 8, 3 + 310 + 12))  # the contents start 3 px in (the border)
        self.cliquer(options, (3 + 30 + 8, 3 + 360 + 12))  # "La carte commande la charge"
        self.capturer("options-toutes-les-mesures.png", options)
        self.cliquer(options, (3 + 400 + 30, 3 + 350 + 12))  # Valider
        self.attendre_disparition("^Options$")
        self.quitter_oui()
        reglages = os.path.join(self.dossier, ".config", "Tauvolt", "Tauvolt.conf")
        with open(reglages, encoding="utf-8") as f:
            texte = f.read()
        self.assertIn("toutes_les_mesures=true", texte)

        # The next run: a recording of the 10 ms board.
        self.carte.vider()
        self.demarrer_sur_la_carte()
        carte = CarteRapide(self.carte)
        carte.fil.start()
        self.addCleanup(carte.fermer)
        self.trouver("^Tauvolt$", r"^U = \d", "voltage readout")
        self.touches(self.principale, "space")
        self.assertTrue(x.attendre(lambda: carte.debut_charge is not None), "the board was never told to charge")
        self.assertTrue(x.attendre(lambda: carte.t >= carte.debut_charge + CHARGE, CHARGE + x.DELAI),
                        "the board stopped streaming")
        self.touches(self.principale, "space")  # Stop
        self.verifier_vivant("after the recording")

        # The recorded points, read back from the CSV export: every 10 ms of the board.
        chemin = os.path.join(self.dossier, "toutes.csv")
        self.demander_csv(chemin)
        self.assertTrue(x.attendre(lambda: os.path.exists(chemin) and os.path.getsize(chemin) > 0), "no CSV file")
        with open(chemin, newline="", encoding="ascii") as f:
            lignes = list(csv.reader(f, delimiter=";"))[2:]
        temps = [float(t) for t, _ in lignes]
        self.assertGreaterEqual(len(temps), int(CHARGE / PAS) - 10, f"{len(temps)} points recorded")
        ecarts = [b - a for a, b in zip(temps, temps[1:])]
        self.assertLessEqual(max(abs(e - PAS) for e in ecarts), 1e-6, "a reading of the board was lost")

        # The model's τ, as the dialog shows it.
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")
        self.trouver("^Modélisation$", "0,63 x E", "charge's check box")
        tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^τ = ", "τ")))
        u_tau = nombre(self.a11y.texte(self.trouver("^Modélisation$", r"^u\(τ\) = ", "u(τ)")))
        print(f"[{len(temps)} points, τ = {tau} s, u(τ) = {u_tau} s, board's τ = {TAU} s]", flush=True)
        self.assertLessEqual(abs(tau - TAU), max(2 * u_tau, 0.005 * TAU), f"τ = {tau} s, u(τ) = {u_tau} s")
        carte.fermer()
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
