"""The class's results pooled through a shared folder, with three real programs on one X server,
each with a HOME of its own: two benches (the virtual bench, `--simulate`, each over a recording of
its own) add their model to the series, and each writes its own file in the folder; the teacher's
program, its series window on the Classe tab, reads the folder by itself and shows N, the mean and
the histogram of both; a bench deletes its line and the teacher's tab follows; more benches and a
file that is not a series arrive, and the bad file is named, not counted. Over a slow share (strace
makes every open and read of thirty benches' files wait), the teacher's window answers at once
while the folder is read, then shows the 600 measurements.
The benches were set to share at an earlier run (their settings name the folder and the bench).
Widgets are found on the accessibility bus, each program's by its process, and pressed through it.
With TAUVOLT_CAPTURES naming a folder, the teacher's window is saved there as pictures."""

import json
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

import tauvolt_x11 as x

EXEMPLE = os.path.join(x.RACINE, "docs", "mesures-exemple.csv")
# How fast the window must answer while the share is read (a sanitized build may be given more).
DELAI_REPONSE = float(os.environ.get("TAUVOLT_DELAI_REPONSE", "0.2"))
LENTEUR_MS = 100  # each open and read of a bench's file on the slow share


def fichier_de_poste(chemin, poste, taus):
    """A bench's file, as a bench writes it."""
    with open(chemin, "w", encoding="utf-8") as f:
        json.dump({"format": "tauvolt-classe", "version": 1, "poste": poste, "identifiant": poste,
                   "ecrit": "2027-01-04T16:40:00",
                   "serie_de_mesures": [{"tau": tau, "u_tau": 0.02, "E": 5.0, "loi": "charge", "R": 47000,
                                         "C": 0.0001, "date": "2027-01-04T16:35:00"} for tau in taus]}, f)


def nombre(texte):
    return float(re.search(r"-?\d+(?:[.,]\d+)?", texte).group(0).replace(",", "."))


class ClasseEnCommun(x.ProgrammeX11):
    def setUp(self):
        super().setUp()
        manque = x.Accessibilite.manque()
        if manque:
            self.fail(manque + " is missing (scripts/setup installs it)")
        self.a11y = x.Accessibilite(self.dossier)
        self.addCleanup(self.a11y.fermer)
        self.partage = os.path.join(self.dossier, "partage de la classe")
        os.makedirs(self.partage)
        self.programmes = []
        self.addCleanup(self.arreter_tous)

    def arreter_tous(self):
        for p in self.programmes:
            if p.poll() is None:
                p.kill()
                p.wait()

    # One program of the class ----------------------------------------------------------------

    def lancer(self, nom, enregistrement, poste=None, devant=()):
        """A program with a HOME of its own over `enregistrement`; `poste`: it shares the folder under
        that name, as set at an earlier run."""
        maison = os.path.join(self.dossier, nom)
        reglages = os.path.join(maison, ".config", "Tauvolt")
        os.makedirs(reglages)
        with open(os.path.join(reglages, "Tauvolt.conf"), "w", encoding="utf-8") as f:
            f.write(f"[classe]\ndossier={self.partage}\nposte={poste or nom}\n")
        env = dict(os.environ)
        env.update({"DISPLAY": self.ecran.display, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                    "HOME": maison,
                    "XDG_RUNTIME_DIR": self.dossier, **self.a11y.environnement()})
        for variable in ("QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "WAYLAND_DISPLAY"):
            env.pop(variable, None)
        with open(os.path.join(self.dossier, nom + ".log"), "wb") as journal:
            p = subprocess.Popen([*devant, x.PROGRAMME, "--simulate", enregistrement], env=env, stdout=journal,
                                 stderr=subprocess.STDOUT, cwd=x.RACINE)
        self.programmes.append(p)
        p.nom = nom
        p.programme = p.pid
        if devant:
            # The program runs under `devant`: its windows and its connection carry the child's process.
            def enfant():
                try:
                    with open(f"/proc/{p.pid}/task/{p.pid}/children") as f:
                        return int(f.read().split()[0])
                except (OSError, IndexError, ValueError):
                    return None
            p.programme = x.attendre(enfant)
            self.assertTrue(p.programme, f"{nom}: the program did not start under {devant[0]}")
        p.principale = self.fenetre(p, "^Tauvolt — ")
        # Windows opened before the program is first asked over the bus are never offered on it.
        self.trouver(p, "^Tauvolt", r"^U = \d", "voltage readout")
        return p

    def vivant(self, p, etape):
        if p.poll() is not None:
            with open(os.path.join(self.dossier, p.nom + ".log"), "rb") as f:
                journal = f.read().decode(errors="replace")[-3000:]
            self.fail(f"{p.nom} ended ({p.returncode}) {etape}:\n{journal}")

    def fenetre(self, p, titre):
        def trouvee():
            self.vivant(p, f"before showing {titre!r}")
            ids = self.xdotool("search", "--all", "--onlyvisible", "--pid", str(p.programme), "--name", titre, verifier=False).split()
            return x.Fenetre(int(ids[0]), 0, 0, 0, 0) if ids else None
        fenetre = x.attendre(trouvee)
        self.assertTrue(fenetre, f"{p.nom}: no window {titre!r}")
        return fenetre

    def application(self, p):
        """The program's root on the accessibility bus: the one whose connection is its process."""
        def trouvee():
            racine = ("org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
            for application in self.a11y.enfants(racine):
                reponse = self.a11y._appel("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                           "org.freedesktop.DBus.GetConnectionUnixProcessID", application[0])
                if re.fullmatch(rf"\(uint32 {p.programme},\)", reponse):
                    return application
            return None
        if not hasattr(p, "a11y"):
            p.a11y = x.attendre(trouvee)
            self.assertTrue(p.a11y, f"{p.nom} is not on the accessibility bus")
        return p.a11y

    def chercher(self, p, titre, motif):
        for fenetre in self.a11y.enfants(self.application(p)):
            if not re.search(titre, self.a11y.texte(fenetre) or ""):
                continue
            a_voir = self.a11y.enfants(fenetre)
            while a_voir:
                objet = a_voir.pop(0)
                if re.search(motif, self.a11y.texte(objet) or ""):
                    return objet
                a_voir.extend(self.a11y.enfants(objet))
        return None

    def trouver(self, p, titre, motif, quoi):
        objet = x.attendre(lambda: self.chercher(p, titre, motif) or p.poll() is not None)
        self.vivant(p, f"while looking for {quoi}")
        self.assertTrue(objet, f"{p.nom}: no {quoi} in {titre!r}")
        return objet

    def appuyer(self, p, titre, texte):
        """Presses the button (or tab) `texte` through the accessibility bus, as a screen reader does."""
        objet = self.trouver(p, titre, "^" + re.escape(texte) + "$", f"button {texte!r}")
        self.a11y._appel(*objet, "org.a11y.atspi.Action.DoAction", "int32 0")

    def texte_attendu(self, p, titre, motif, quoi, condition=lambda t: True, delai=x.DELAI):
        """The first text matching `motif` once `condition` holds for it."""
        def lu():
            self.vivant(p, f"while waiting for {quoi}")
            objet = self.chercher(p, titre, motif)
            t = self.a11y.texte(objet) if objet else None
            return t if t is not None and condition(t) else None
        t = x.attendre(lu, delai)
        self.assertTrue(t, f"{p.nom}: {quoi} never came: {self.a11y.texte(self.chercher(p, titre, motif) or ('', ''))!r}")
        return t

    def ajouter_a_la_serie(self, p):
        self.touches(p.principale, "ctrl+m")
        self.fenetre(p, "^Modélisation$")
        tau = nombre(self.texte_attendu(p, "^Modélisation$", r"^τ = ", "τ"))
        self.appuyer(p, "^Modélisation$", "Ajouter à la série")
        p.serie = self.fenetre(p, "^Série de mesures$")
        return tau

    def statistiques(self, p, n, delai=x.DELAI):
        return self.texte_attendu(p, "^Série de mesures$", r"^Classe : N = ", f"N = {n} in the Classe tab",
                                  lambda t: t.startswith(f"Classe : N = {n}\n") or t == f"Classe : N = {n}", delai)

    def mesures_du_fichier(self, nom):
        chemin = os.path.join(self.partage, nom)
        if not os.path.exists(chemin):
            return None
        with open(chemin, encoding="utf-8") as f:
            return json.load(f)["serie_de_mesures"]

    def devant(self, fenetre):
        """Raised above the other programs' windows (the private X server has no window manager)."""
        self.xdotool("windowraise", fenetre.id)

    def barres(self, fenetre):
        """Whether the class histogram's bars show in the window, once brought to the front."""
        self.devant(fenetre)
        geometrie = dict(l.split("=") for l in self.xdotool("getwindowgeometry", "--shell", fenetre.id).split())
        zone = [int(geometrie[c]) for c in ("X", "Y", "WIDTH", "HEIGHT")]
        # Pixels of the bars' colour (BGRX), once the raised window has painted.
        return x.attendre(lambda: self.xlib.pixels(*zone).count(bytes([0xDC, 0xA8, 0x6F])) > 200)

    def capturer(self, fenetre, nom):
        dossier = os.environ.get("TAUVOLT_CAPTURES")
        if dossier:
            self.devant(fenetre)
            subprocess.run(["import", "-window", str(fenetre.id), os.path.join(dossier, nom)],
                           env={**os.environ, "DISPLAY": self.ecran.display}, check=True, timeout=x.DELAI)

    # The scenario -------------------------------------------------------------------------------

    def test_two_benches_share_their_series_and_the_teachers_tab_follows_them(self):
        # Bench B's recording: the example's times half as long again, so its tau differs.
        lent = os.path.join(self.dossier, "mesures-b.csv")
        with open(EXEMPLE, encoding="utf-8") as source, open(lent, "w", encoding="utf-8") as copie:
            for i, ligne in enumerate(source):
                champs = ligne.rstrip("\n").split(";")
                copie.write(ligne if i < 2 else f"{float(champs[0]) * 1.5:g};{champs[1]}\n")

        professeur = self.lancer("professeur", EXEMPLE, "Professeur")
        self.touches(professeur.principale, "ctrl+m")
        self.fenetre(professeur, "^Modélisation$")
        self.appuyer(professeur, "^Modélisation$", "Série de mesures")
        professeur.serie = self.fenetre(professeur, "^Série de mesures$")
        self.appuyer(professeur, "^Série de mesures$", "Classe")
        self.texte_attendu(professeur, "^Série de mesures$", r"^Dossier de la classe : ", "the folder line",
                           lambda t: "Lu à " in t)

        poste_a = self.lancer("poste-a", EXEMPLE, "Groupe A")
        tau_a = self.ajouter_a_la_serie(poste_a)
        poste_b = self.lancer("poste-b", lent, "Groupe B")
        tau_b = self.ajouter_a_la_serie(poste_b)
        print(f"[benches: τ A = {tau_a} s, τ B = {tau_b} s]", file=sys.stderr)
        self.assertTrue(x.attendre(lambda: len(self.mesures_du_fichier("Groupe_A.classe.json") or []) == 1))
        self.assertTrue(x.attendre(lambda: len(self.mesures_du_fichier("Groupe_B.classe.json") or []) == 1))

        # The teacher's tab reads the folder by itself (no click) within a refresh.
        stats = self.statistiques(professeur, 2).splitlines()
        print("[class]\n" + "\n".join(stats), file=sys.stderr)
        # The mean is written to the place of its uncertainty, here a tenth of a second.
        self.assertAlmostEqual(nombre(stats[1].split("=", 1)[1]), (tau_a + tau_b) / 2, delta=0.06)
        self.trouver(professeur, "^Série de mesures$", r"^Groupe A — 1 mesure — écrit à \d\d:\d\d:\d\d$", "bench A")
        self.trouver(professeur, "^Série de mesures$", r"^Groupe B — 1 mesure — écrit à ", "bench B")
        self.assertTrue(self.barres(professeur.serie), "no histogram bars in the Classe tab")
        self.capturer(professeur.serie, "classe-deux-postes.png")

        # Bench A deletes its line: its file, then the teacher's tab, follow.
        self.devant(poste_a.serie)
        cellule = self.trouver(poste_a, "^Série de mesures$", "^1$", "the first line's number")
        reponse = self.a11y._appel(*cellule, "org.a11y.atspi.Component.GetExtents", "uint32 0")
        cx, cy, cl, ch = [int(v) for v in re.findall(r"-?\d+", reponse)]
        self.xdotool("mousemove", cx + cl // 2, cy + ch // 2, "click", "1")
        self.appuyer(poste_a, "^Série de mesures$", "Supprimer la ligne")
        self.assertTrue(x.attendre(lambda: self.mesures_du_fichier("Groupe_A.classe.json") == []),
                        f"bench A's file: {self.mesures_du_fichier('Groupe_A.classe.json')}")
        stats = self.statistiques(professeur, 1).splitlines()
        self.assertAlmostEqual(nombre(stats[1].split("=", 1)[1]), tau_b, delta=0.011)
        self.assertIn("moyen = ", stats[1])
        self.trouver(professeur, "^Série de mesures$", r"^Groupe A — 0 mesure", "bench A, emptied")

        # More benches arrive (written as a bench writes them), and a file that is no series.
        for i, tau in enumerate((4.52, 4.61, 4.66, 4.70, 4.74, 4.83, 4.95)):
            fichier_de_poste(os.path.join(self.partage, f"Groupe_{i + 3}.classe.json"), f"Groupe {i + 3}", [tau])
        with open(os.path.join(self.partage, "photo.classe.json"), "wb") as f:
            f.write(b"\xff\xd8\xff\xe0 not a series")
        self.statistiques(professeur, 8)
        self.trouver(professeur, "^Série de mesures$", r"^photo\.classe\.json : ignoré \(", "the bad file named")
        etat = self.texte_attendu(professeur, "^Série de mesures$", r"^Dossier de la classe : ", "the folder line",
                                  lambda t: "9 postes, 1 fichier ignoré" in t)
        print(f"[state] {etat}", file=sys.stderr)
        self.capturer(professeur.serie, "classe-plusieurs-postes.png")
        # Nothing but the benches' own files was written in the folder.
        self.assertEqual(sorted(os.listdir(self.partage)),
                         sorted(["photo.classe.json"] + [f"Groupe_{i}.classe.json" for i in "AB3456789"]))
        for p in self.programmes:
            self.vivant(p, "at the end")

    def test_a_slow_share_is_read_while_the_window_answers(self):
        if not shutil.which("strace"):
            self.fail("strace is missing (scripts/setup installs it)")
        # Thirty benches of twenty measurements on a share whose every open and read of them waits.
        chemins = []
        for i in range(30):
            chemins.append(os.path.join(self.partage, f"Groupe_{i + 1:02d}.classe.json"))
            fichier_de_poste(chemins[-1], f"Groupe {i + 1}", [4.5 + 0.01 * ((i * 7 + j) % 50) for j in range(20)])
        lent = ["strace", "-f", "-qq", "--seccomp-bpf", "-o", os.devnull, *[a for c in chemins for a in ("-P", c)],
                "-e", "trace=openat,read", "-e", f"inject=openat,read:delay_exit={LENTEUR_MS * 1000}"]
        professeur = self.lancer("professeur", EXEMPLE, "Professeur", devant=lent)
        self.touches(professeur.principale, "ctrl+m")
        self.fenetre(professeur, "^Modélisation$")
        self.appuyer(professeur, "^Modélisation$", "Série de mesures")
        professeur.serie = self.fenetre(professeur, "^Série de mesures$")
        self.appuyer(professeur, "^Série de mesures$", "Classe")
        etat = self.trouver(professeur, "^Série de mesures$", r"^Dossier de la classe : ", "the folder line")
        self.assertTrue(x.attendre(lambda: "Lecture du dossier en cours" in (self.a11y.texte(etat) or "")),
                        "no reading under way")
        # The window answers the accessibility bus from its UI thread: each question's round trip,
        # while the share is read on the worker thread.
        durees = []
        for _ in range(5):
            debut = time.monotonic()
            texte = self.a11y.texte(etat)
            durees.append(time.monotonic() - debut)
        print(f"[answers while the share is read: {', '.join(f'{d * 1000:.0f}' for d in durees)} ms]", file=sys.stderr)
        self.assertIn("Lecture du dossier en cours", texte, "the reading ended too soon for the test")
        self.assertLess(sorted(durees)[2], DELAI_REPONSE, "the window was slow to answer while the share was read")
        debut = time.monotonic()
        # About 30 × 3 waits of LENTEUR_MS: the reading's own length, with room for a loaded machine.
        stats = self.statistiques(professeur, 600, 90 * LENTEUR_MS / 1000 * 4 + x.DELAI)
        print(f"[the 600 measurements shown {time.monotonic() - debut:.1f} s later]\n{stats}", file=sys.stderr)
        self.vivant(professeur, "at the end")


if __name__ == "__main__":
    unittest.main()
