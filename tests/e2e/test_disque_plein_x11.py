"""Nothing the user had is lost, on the real program: its data folder and the folder it exports to
sit on a small tmpfs that fills up (a network home at its quota), mounted in a mount namespace of the
program's own; "Ajouter à la série" and the CSV export must then keep the old files byte for byte and
say why in French, and both must work again once there is room. Then the series file in broken
states at start-up (cut short beside an earlier file set aside, a folder in its place): every byte
the user had is kept, and the series window says where. With TAUVOLT_CAPTURES naming a folder, the
message boxes and the series window are saved there as pictures."""

import errno
import json
import os
import re
import subprocess
import sys
import unittest

import tauvolt_x11 as x
import test_banc_x11 as banc

# Three measurements as the program writes them.
SERIE = {"serie_de_mesures": [{"tau": t, "u_tau": 0.03, "E": 4.9, "loi": "charge", "R": None, "C": None,
                               "date": "2027-01-04T10:15:00"} for t in (4.68, 4.71, 4.73)]}


class DisquePlein(banc.SimulateurRC):
    test_recorded_charge_and_discharge_give_back_the_bench_time_constant = None

    def setUp(self):
        super().setUp()
        self.partage = os.path.join(self.dossier, "partage")
        os.mkdir(self.partage)
        # A mount namespace of the program's own, so that nothing is mounted on this machine; an
        # unprivileged user gets one with a user namespace.
        espace = ["unshare", "--mount"] if os.geteuid() == 0 else ["unshare", "--map-root-user", "--mount"]
        essai = subprocess.run([*espace, "sh", "-c", f"mount -t tmpfs -o size=64k tmpfs '{self.partage}'"],
                               capture_output=True, text=True, timeout=x.DELAI)
        if essai.returncode != 0:
            self.fail("no private tmpfs can be mounted here, so the full disk cannot be played: "
                      f"{' '.join(espace)} said {essai.stderr.strip()!r}")
        self.devant = [*espace, "sh", "-c", 'mount -t tmpfs -o size=1m tmpfs "$0" && exec "$@"', self.partage]
        self.donnees = os.path.join(self.partage, "donnees")
        self.fichier_serie = os.path.join(self.donnees, "Tauvolt", "Tauvolt", "serie_mesures.json")

    # The files as the program sees them, through its own mount namespace.
    def vu(self, chemin):
        return f"/proc/{self.processus.pid}/root{chemin}"

    def ecrire(self, chemin, octets):
        os.makedirs(os.path.dirname(self.vu(chemin)), exist_ok=True)
        with open(self.vu(chemin), "wb") as f:
            f.write(octets)

    def lire(self, chemin):
        with open(self.vu(chemin), "rb") as f:
            return f.read()

    def remplir(self):
        """Fills the tmpfs to its last byte."""
        with open(self.vu(os.path.join(self.partage, "remplissage")), "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 4096)
            except OSError as e:
                self.assertEqual(e.errno, errno.ENOSPC)
            try:
                while True:
                    f.write(b"\0")
            except OSError as e:
                self.assertEqual(e.errno, errno.ENOSPC)

    def liberer(self):
        os.remove(self.vu(os.path.join(self.partage, "remplissage")))

    def demarrer_sur_partage(self):
        self.carte.brancher()
        self.demarrer(environnement={"XDG_DATA_HOME": self.donnees, **self.a11y.environnement()}, devant=self.devant)
        self.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\nOk\r\n")
        self.assertTrue(x.attendre(lambda: not self.fenetres("^Initialisation")), "the notice stayed up")

    def charge_modelisee(self):
        """A charge recorded from the board, and the Modelling dialog open on it."""
        self.enregistrer_charge()
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")

    def cliquer_objet(self, objet):
        reponse = self.a11y._appel(*objet, "org.a11y.atspi.Component.GetExtents", "uint32 0")
        bx, by, bl, bh = [int(v) for v in re.findall(r"-?\d+", reponse)]
        self.xdotool("mousemove", bx + bl // 2, by + bh // 2, "click", "1")

    def bouton_modelisation(self, texte):
        self.cliquer_objet(self.trouver("^Modélisation$", "^" + re.escape(texte) + "$", f"button {texte!r}"))

    def boite(self, titre, debut):
        """The message box titled `titre` whose text starts with `debut`: its window and its text. A
        box with no title (`titre` None) is named after its text for a screen reader."""
        titre_lu = "^" + re.escape(debut) if titre is None else titre
        texte = self.a11y.texte(self.trouver(titre_lu, "^" + re.escape(debut), f"message {debut!r}"))
        fenetre = self.attendre_fenetre(titre or ".*", lambda f: f.largeur < 900, quoi=f"no box {debut!r}")
        return fenetre, texte

    def capturer(self, fenetre, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURES")
        if dossier:
            subprocess.run(["import", "-window", str(fenetre.id), os.path.join(dossier, nom)],
                           env={**os.environ, "DISPLAY": self.ecran.display}, check=True, timeout=x.DELAI)

    def exporter_csv(self, chemin):
        self.demander_csv(chemin)
        # Qt's own dialog asks before replacing a file; its default answer is No.
        if x.attendre(lambda: not self.fenetres("^Sélectionner un fichier$")
                      or self.a11y.trouver("^Sélectionner un fichier$", "(existe déjà|already exists)"), 10):
            if self.fenetres("^Sélectionner un fichier$"):
                self.cliquer_objet(self.trouver("^Sélectionner un fichier$", "^(&?Oui|&?Yes)$", "button Oui"))
        self.attendre_disparition("^Sélectionner un fichier$")

    def test_a_full_disk_keeps_the_series_and_the_csv_byte_for_byte_and_says_why(self):
        self.demarrer_sur_partage()
        serie = json.dumps(SERIE, indent=4).encode()
        csv_ancien = os.path.join(self.partage, "mesures.csv")
        ancien = b"temps;Tension\r\ns;V\r\n" + b"".join(b"%d.0;1.%03d\r\n" % (i, i) for i in range(180))
        self.ecrire(self.fichier_serie, serie)
        self.ecrire(csv_ancien, ancien)
        self.remplir()

        self.charge_modelisee()
        self.bouton_modelisation("Ajouter à la série")
        boite, texte = self.boite("^Série de mesures$", "La série n'a pas pu être enregistrée.")
        print(f"[series on a full disk]\n{texte}", file=sys.stderr)
        self.assertIn("Le disque est plein, ou le quota de votre dossier est atteint.", texte)
        self.assertIn(self.fichier_serie, texte)
        self.assertIn("Le fichier qui s'y trouvait n'a pas été modifié.", texte)
        self.capturer(boite, "disque-plein-serie.png")
        self.assertEqual(self.lire(self.fichier_serie), serie)
        self.touches(boite, "Return")
        statistiques = self.trouver("^Série de mesures$", "^N = ", "statistics")
        self.assertTrue(x.attendre(lambda: (self.a11y.texte(statistiques) or "").startswith("N = 4")),
                        "the measurement added is not shown")
        # The series window and the Modelling dialog go, uncovering the Exporter button.
        self.touches(self.attendre_fenetre("^Série de mesures$"), "Escape")
        self.touches(self.attendre_fenetre("^Modélisation$"), "Escape")
        self.attendre_disparition("^(Série de mesures|Modélisation)$")

        self.exporter_csv(csv_ancien)
        boite, texte = self.boite(None, "Enregistrement impossible !")
        print(f"[CSV on a full disk]\n{texte}", file=sys.stderr)
        self.assertIn("Le disque est plein, ou le quota de votre dossier est atteint.", texte)
        self.assertIn(csv_ancien, texte)
        self.capturer(boite, "disque-plein-csv.png")
        self.assertEqual(self.lire(csv_ancien), ancien)
        self.touches(boite, "Return")
        self.attendre_disparition(".*", lambda f: f.id == boite.id)
        self.assertEqual(sorted(os.listdir(self.vu(self.partage))), ["donnees", "mesures.csv", "remplissage"])

        # Room again: both work, with nothing left behind.
        self.liberer()
        self.exporter_csv(csv_ancien)
        self.assertTrue(x.attendre(lambda: self.lire(csv_ancien) != ancien), "the CSV was not written")
        self.assertTrue(self.lire(csv_ancien).startswith(b"temps;Tension\r\ns;V\r\n0.0;0.0\r\n1.0;2.12\r\n"))
        # The same model again: not added twice, but the series the window holds is saved now.
        self.touches(self.principale, "ctrl+m")
        self.attendre_fenetre("^Modélisation$")
        self.bouton_modelisation("Ajouter à la série")
        self.assertTrue(x.attendre(lambda: len(json.loads(self.lire(self.fichier_serie))["serie_de_mesures"]) == 4),
                        "the series was not saved once there was room")
        self.verifier_vivant("after the saves")
        self.quitter_oui()

    def test_a_broken_series_file_keeps_every_byte_and_the_window_says_where(self):
        self.demarrer_sur_partage()
        dossier = os.path.dirname(self.fichier_serie)
        # Cut short in its third measurement, beside an earlier file set aside the same way.
        entier = json.dumps(SERIE, indent=4).encode()
        coupe = entier[:entier.rindex(b'"E"')]
        plus_ancien = os.path.join(dossier, "serie_mesures.illisible-2026-12-01-101500.json")
        self.ecrire(plus_ancien, entier)
        self.ecrire(self.fichier_serie, coupe)

        self.charge_modelisee()
        self.bouton_modelisation("Série de mesures")
        avis = self.a11y.texte(self.trouver("^Série de mesures$", "^Le fichier de la série était abîmé", "notice"))
        print(f"[series cut short]\n{avis}", file=sys.stderr)
        self.capturer(self.attendre_fenetre("^Série de mesures$"), "serie-abimee.png")
        mis_de_cote = [n for n in os.listdir(self.vu(dossier)) if n.startswith("serie_mesures.illisible-")
                       and n != os.path.basename(plus_ancien)]
        self.assertEqual(len(mis_de_cote), 1, os.listdir(self.vu(dossier)))
        self.assertIn(os.path.join(dossier, mis_de_cote[0]), avis)
        self.assertIn("mesure n° 3 : incomplète", avis)
        self.assertEqual(self.lire(os.path.join(dossier, mis_de_cote[0])), coupe)
        self.assertEqual(self.lire(plus_ancien), entier)
        repris = json.loads(self.lire(self.fichier_serie))["serie_de_mesures"]
        self.assertEqual([m["tau"] for m in repris], [4.68, 4.71])
        statistiques = self.a11y.texte(self.trouver("^Série de mesures$", "^N = ", "statistics"))
        self.assertTrue(statistiques.startswith("N = 2"), statistiques)
        self.quitter_oui()

    def test_a_folder_in_the_series_place_is_left_and_the_series_is_read_only(self):
        self.demarrer_sur_partage()
        os.makedirs(self.vu(self.fichier_serie))
        self.charge_modelisee()
        self.bouton_modelisation("Ajouter à la série")
        avis = self.a11y.texte(self.trouver("^Série de mesures$", "^Le fichier de la série ne peut pas être lu", "notice"))
        print(f"[a folder in the series' place]\n{avis}", file=sys.stderr)
        self.assertIn("ne sera pas enregistrée", avis)
        statistiques = self.a11y.texte(self.trouver("^Série de mesures$", "^N = ", "statistics"))
        self.assertTrue(statistiques.startswith("N = 1"), statistiques)
        self.assertTrue(os.path.isdir(self.vu(self.fichier_serie)))
        self.assertEqual(os.listdir(self.vu(self.fichier_serie)), [])
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
