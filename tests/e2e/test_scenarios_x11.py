"""The real dialogs that open from buttons, toolbars and the reader: the Options refusal box, the
detached chart's image save, and the lost instrument (warning, save offer, workbook); and what a
faulty instrument may send."""

import os
import random
import struct
import time
import unittest
import zlib

import tauvolt_x11 as x
from test_quitter_x11 import refuser_tension

AVERTISSEMENT = "^Problème de connexion$"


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


class EchecLecture(x.ProgrammeX11):
    """The board unplugged: a warning, then (with curves) the offer to save them, then the end."""

    def debrancher_et_finir(self, courbes, enregistrer=True):
        self.carte.debrancher()
        avertissement = self.attendre_fenetre(AVERTISSEMENT)
        self.verifier_vivant("while the warning is up")
        self.touches(avertissement, "Return")
        if courbes:
            offre = self.question()
            self.repondre(offre, enregistrer)
            if enregistrer:
                chemin = os.path.join(self.dossier, "sauvegarde.xlsx")
                dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
                self.taper(dialogue, chemin)
                self.touches(dialogue, "Return")
        code = self.attendre_fin(x.DELAI)
        self.assertEqual(code, 0, f"{self.decrire_code(code)}\n{self.journal()}")
        if courbes and enregistrer:
            import openpyxl
            classeur = openpyxl.load_workbook(chemin)
            valeurs = [classeur.worksheets[0].cell(7 + i, 3).value for i in range(3)]
            classeur.close()
            self.assertEqual(valeurs[0], 0.10)
            self.assertTrue(all(v is not None for v in valeurs), valeurs)

    def test_unplugged_while_waiting_for_ok_warns_then_ends(self):
        self.carte.brancher()
        self.demarrer()
        self.carte.ecrire("Arduino voltmetre\r\n")
        self.attendre_fenetre("^Initialisation")
        self.debrancher_et_finir(courbes=False)

    def test_unplugged_when_idle_without_curves_warns_then_ends(self):
        self.demarrer_pret()
        self.ecrire_et_attendre_lecture("1.0 0.50\r\n")
        self.debrancher_et_finir(courbes=False)

    def test_unplugged_when_idle_with_curves_saves_them_then_ends(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        self.debrancher_et_finir(courbes=True)

    def test_unplugged_mid_recording_saves_the_curve_then_ends(self):
        self.demarrer_pret()
        self.cliquer(self.principale, self.bouton_acquisition)
        for ligne in ("10.0 0.10\r\n", "10.5 0.50\r\n", "11.5 1.20\r\n", "12.5 1.80\r\n"):
            self.ecrire_et_attendre_lecture(ligne)
        self.debrancher_et_finir(courbes=True)

    def test_unplugged_with_the_save_offer_declined_ends_without_a_file(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        self.debrancher_et_finir(courbes=True, enregistrer=False)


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
