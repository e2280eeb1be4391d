"""The real dialogs that open from buttons and toolbars: the Options refusal box and the detached
chart's image save; and what a faulty instrument may send. (A lost instrument opens no dialog any
more: test_debranchement_x11.py.)"""

import os
import random
import struct
import time
import unittest
import zlib

import tauvolt_x11 as x
from test_quitter_x11 import refuser_tension

def taille_png(chemin):
    """Width and height of a PNG file, read from its signature and IHDR chunk (CRC checked)."""
    with open(chemin, "rb") as f:
        octets = f.read(33)
    assert octets[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG file"
    longueur, genre = struct.unpack(">I4s", octets[8:16])
    assert genre == b"IHDR" and longueur == 13
    (crc,) = struct.unpack(">I", octets[29:33])
    assert zlib.crc32(octets[12:29]) == crc, "damaged IHDR"
    return struct.unpack(">II", octets[16:24])


def fin_png(chemin):
    try:
        with open(chemin, "rb") as f:
            return f.read().endswith(b"IEND\xaeB`\x82")
    except OSError:
        return False


class Dialogues(x.ProgrammeX11):
    def test_options_refusal_box_then_the_program_goes_on(self):
        self.demarrer_pret()
        self.cliquer(self.principale, self.bouton_options)
        dialogue = self.attendre_fenetre("^Options$")
        for _ in range(3):
            refuser_tension(self, dialogue)
            boite = self.attendre_fenetre("^Erreur de saisie$")
            self.touches(boite, "Return")
            self.attendre_disparition("^Erreur de saisie$")
            self.verifier_vivant("after the refusal box")
            self.assertTrue(self.fenetres("^Options$"), "the refusal closed the Options dialog")
        self.ecrire_et_attendre_lecture("1.0 0.70\r\n")
        self.quitter_oui()

    def test_detached_chart_saves_its_image(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        for i in range(3):
            chemin = os.path.join(self.dossier, f"graphique{i}.png")
            self.cliquer(detache, ENREGISTRER_IMAGE)
            dialogue = self.attendre_fenetre("^Enregistrer l'image$")
            self.taper(dialogue, chemin)
            self.touches(dialogue, "Return")
            self.attendre_disparition("^Enregistrer l'image$")
            # Complete once the PNG's closing chunk is there.
            self.assertTrue(x.attendre(lambda: fin_png(chemin)), "no complete image written")
            largeur, hauteur = taille_png(chemin)
            self.assertGreater(largeur, 500)
            self.assertGreater(hauteur, 300)
            self.verifier_vivant(f"after image {i + 1}")
        self.quitter_oui()


# The "Enregistrer l'image" entry: the first of the toolbar at the top of the detached chart.
ENREGISTRER_IMAGE = (40, 12)


class LiaisonInstrument(x.ProgrammeX11):
    """Bytes no sound instrument sends; the readout must still follow the next valid line."""

    def envoyer_pendant(self, fabrique, secondes, debit=1 << 20):
        fin = time.monotonic() + secondes
        while time.monotonic() < fin:
            debut = time.monotonic()
            self.carte.ecrire(fabrique(debit // 10))
            self.carte.vider()
            reste = 0.1 - (time.monotonic() - debut)
            if reste > 0:
                time.sleep(reste)  # paces the stream at `debit` bytes per second
            self.verifier_vivant("under the stream")

    def verifier_lecture_vivante(self):
        # Samples every half second, as a sound board sends them: the readout must show them. A
        # jump ahead in time counts only once a later line confirms it, so the first ones may
        # pass unseen.
        self.carte.ecrire("\r\n")
        avant = self.image(self.principale, self.lecture)
        temps = iter(range(10**6))

        def lecture_nouvelle():
            self.carte.ecrire(f"{1000 + next(temps) / 2:.1f} 3.21\r\n")
            return x.attendre(lambda: self.image(self.principale, self.lecture) != avant, 0.5)

        self.assertTrue(x.attendre(lecture_nouvelle), "the readout did not follow the board")
        self.ecrire_et_attendre_lecture(f"{1000.5 + next(temps) / 2:.1f} 1.23\r\n")
        self.quitter_oui()

    def test_readout_follows_after_random_bytes(self):
        self.demarrer_pret()
        hasard = random.Random(11)
        self.envoyer_pendant(lambda n: hasard.randbytes(n), 3)
        self.verifier_lecture_vivante()

    def test_readout_follows_after_nul_bytes(self):
        self.demarrer_pret()
        self.envoyer_pendant(lambda n: bytes(n), 3)
        self.verifier_lecture_vivante()

    def test_readout_follows_after_long_lines_without_newline(self):
        self.demarrer_pret()
        for _ in range(5):
            self.carte.ecrire(b"1" * (1 << 20))
            self.carte.vider()
            self.verifier_vivant("under the long lines")
        self.verifier_lecture_vivante()

    def test_readout_follows_ten_thousand_valid_lines_per_second(self):
        self.demarrer_pret()
        compteur = iter(range(10**9))

        def lignes(n):
            bloc = []
            while sum(map(len, bloc)) < n:
                i = next(compteur)
                bloc.append(f"{i / 10000:.4f} {1 + (i % 500) / 250:.3f}\r\n")
            return "".join(bloc).encode()

        self.envoyer_pendant(lignes, 5, debit=10000 * 16)
        self.verifier_lecture_vivante()

    def test_readout_follows_after_digit_soup_before_ready(self):
        self.carte.brancher()
        self.demarrer()
        hasard = random.Random(18)
        soupe = "".join(hasard.choice("0123456789 .-e\r\n") for _ in range(200_000))
        self.carte.ecrire(soupe + "\r\nOk\r\n")
        self.attendre_disparition("^Initialisation")
        self.verifier_lecture_vivante()


if __name__ == "__main__":
    unittest.main()
