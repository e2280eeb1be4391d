"""The quit matrix: in every state of the program, a close request on the main window asks the
quit question; Non goes on in the same state, Oui ends the program with status 0 promptly, its
port closed. With unsaved curves the question also offers "Enregistrer…": the real save dialog,
then the program ends once the workbook is written, and stays when the save is cancelled."""

import os
import unittest

import tauvolt_x11 as x


def carte_absente(t):
    # The port does not exist yet: the reconnection notice stays up.
    t.demarrer(port=os.path.join(t.dossier, "pas-encore-branchee"))
    t.attendre_fenetre(".*", lambda f: (f.largeur, f.hauteur) == (700, 200))
    return lambda: t.fenetres(".*") and [f for f in t.fenetres(".*") if (f.largeur, f.hauteur) == (700, 200)]


def sans_carte(t):
    # A file opened with no board: the window works on it, the search for the board goes on.
    fichier = os.path.join(t.dossier, "mesures.csv")
    with open(fichier, "w") as f:
        f.write("0;0.1\n1;1.2\n2;1.8\n")
    t.demarrer(port=os.path.join(t.dossier, "pas-encore-branchee"), arguments=[fichier])
    return None


def attente_ok(t):
    # Firmware that never sends the ready line: the initialisation notice stays up.
    t.carte.brancher()
    t.demarrer()
    t.carte.ecrire("Arduino voltmetre\r\nInitialisation\r\n")
    t.attendre_fenetre("^Initialisation")
    return lambda: t.fenetres("^Initialisation")


def pret(t):
    t.demarrer_pret()
    t.ecrire_et_attendre_lecture("1.0 0.50\r\n")
    return None


def enregistrement(t):
    t.demarrer_pret()
    t.cliquer(t.principale, t.bouton_acquisition)
    for ligne in ("10.0 0.10\r\n", "10.5 0.50\r\n", "11.5 1.20\r\n"):
        t.ecrire_et_attendre_lecture(ligne)
    return None


def options(t):
    t.demarrer_pret()
    t.cliquer(t.principale, t.bouton_options)
    t.attendre_fenetre("^Options$")
    return lambda: t.fenetres("^Options$")


def modelisation(t):
    t.demarrer_pret()
    t.enregistrer_charge()
    t.cliquer(t.principale, t.bouton_modeliser)
    t.attendre_fenetre("^Modélisation$")
    return lambda: t.fenetres("^Modélisation$")


def graphique_detache(t):
    t.demarrer_pret()
    t.enregistrer_courbe()
    t.cliquer(t.principale, t.zone_graphique)
    t.attendre_fenetre("^Condensateur$")
    return lambda: t.fenetres("^Condensateur$")


def boite_ouverte(t):
    # The Options refusal box stays open while the close request comes.
    t.demarrer_pret()
    t.cliquer(t.principale, t.bouton_options)
    dialogue = t.attendre_fenetre("^Options$")
    refuser_tension(t, dialogue)
    t.attendre_fenetre("^Erreur de saisie$")
    return lambda: t.fenetres("^Erreur de saisie$")


def refuser_tension(t, dialogue):
    """Types letters as the maximum voltage and presses Valider: the refusal box opens."""
    t.touches(dialogue, "Tab", "Tab", "Tab", "ctrl+a")
    t.xdotool("type", "--delay", "10", "abc")
    t.cliquer(dialogue, VALIDER)


# The Valider button of the Options dialog, relative to the dialog.
VALIDER = (3 + 400 + 40, 3 + 350 + 12)


def bouton_enregistrer(boite):
    """The quit question's "Enregistrer…", the last of its three buttons, from the box's bottom-right
    corner."""
    return (boite.largeur - 59, boite.hauteur - 23)


TENSIONS = [0.10, 1.20, 1.80, 2.30]  # what enregistrer_courbe records

ETATS = {
    "board_missing": carte_absente,
    "working_without_the_board": sans_carte,
    "waiting_for_ok": attente_ok,
    "ready": pret,
    "recording": enregistrement,
    "options_open": options,
    "modelling_open": modelisation,
    "detached_chart_open": graphique_detache,
    "message_box_open": boite_ouverte,
}


class Quitter(x.ProgrammeX11):
    def verifier_quitter(self, preparer):
        toujours_la = preparer(self)
        self.refuser_quitter()
        if toujours_la:
            self.assertTrue(toujours_la(), "answering Non closed the window of that state")
        self.quitter_oui()


    def test_close_request_on_the_notice_itself_asks_to_quit(self):
        # The notices have no close box of their own, but a window manager's Alt+F4 reaches them.
        for preparer, nom in ((carte_absente, ".*"), (attente_ok, "^Initialisation")):
            with self.subTest(notice=preparer.__name__):
                toujours_la = preparer(self)
                notice = [f for f in self.fenetres(nom) if f.id != self.principale.id and f.hauteur <= 200][0]
                self.refuser_quitter(notice)
                self.assertTrue(toujours_la(), "the notice went on its own")
                self.quitter_oui(notice)


    def test_enregistrer_saves_the_workbook_then_quits_and_a_cancelled_save_stays(self):
        self.demarrer_pret()
        self.enregistrer_courbe()
        # Cancelled: back in the window, with no question up.
        self.xlib.demander_fermeture(self.principale.id)
        boite = self.question()
        self.cliquer(boite, bouton_enregistrer(boite))
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.assertTrue(self.pas_de_question(), "the question stayed over the save dialog")
        self.touches(dialogue, "Escape")
        self.attendre_disparition("^Sélectionner un fichier$")
        self.assertTrue(self.pas_de_question(), "the question came again")
        self.verifier_vivant("after the save was cancelled")

        # Saved: the program ends on its own, with status 0.
        chemin = os.path.join(self.dossier, "tp.xlsx")
        self.xlib.demander_fermeture(self.principale.id)
        boite = self.question()
        self.cliquer(boite, bouton_enregistrer(boite))
        dialogue = self.attendre_fenetre("^Sélectionner un fichier$")
        self.taper(dialogue, chemin)
        self.touches(dialogue, "Return")
        code = self.attendre_fin(x.DELAI)
        self.assertEqual(code, 0, f"{self.decrire_code(code)}\n{self.journal()}")
        import openpyxl
        classeur = openpyxl.load_workbook(chemin)
        feuille = classeur["Courbe_1"]
        self.assertEqual((feuille.cell(6, 2).value, feuille.cell(6, 3).value), ("Temps (s)", "Tension (V)"))
        self.assertEqual([feuille.cell(7 + i, 3).value for i in range(len(TENSIONS))], TENSIONS)
        self.assertIsNone(feuille.cell(7 + len(TENSIONS), 3).value)
        self.assertNotIn("Courbe_2", classeur.sheetnames)  # curve 2 holds nothing
        classeur.close()


for _nom, _preparer in ETATS.items():
    setattr(Quitter, f"test_close_request_asks_to_quit_when_{_nom}", lambda self, p=_preparer: self.verifier_quitter(p))


if __name__ == "__main__":
    unittest.main()
