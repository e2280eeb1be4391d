"""Zoom and pan of the detached chart with the real mouse: the wheel zooms, a drag moves the view,
and "Vue d'ensemble" (Ctrl+0) brings back the very first picture, pixel for pixel."""

import unittest

import tauvolt_x11 as x


class Navigation(x.ProgrammeX11):
    def ouvrir_detache(self):
        self.demarrer_pret()
        self.enregistrer_charge()
        self.cliquer(self.principale, self.zone_graphique)
        detache = self.attendre_fenetre("^Condensateur$")
        # The chart below the tool bar; the pointer rests on the tool bar, away from the hover read-out.
        self.zone = (0, 40, detache.largeur, detache.hauteur - 40)
        self.repos = (detache.x + detache.largeur - 20, detache.y + 12)
        self.centre = (detache.x + detache.largeur // 2, detache.y + detache.hauteur // 2)
        self.xdotool("mousemove", *self.repos)
        return detache

    def vue(self, detache):
        """The chart as it shows once the pointer is back at rest and the picture stopped changing."""
        self.xdotool("mousemove", *self.repos)
        precedente = [None]

        def stable():
            image = self.image(detache, self.zone)
            pareille = image == precedente[0]
            precedente[0] = image
            return pareille

        self.assertTrue(x.attendre(stable, pas=0.2), "the chart kept changing")
        return precedente[0]

    def revenir(self, detache, premiere, apres_quoi):
        self.touches(detache, "ctrl+0")
        self.assertTrue(x.attendre(lambda: self.image(detache, self.zone) == premiere),
                        f"Vue d'ensemble did not bring back the first view after {apres_quoi}")

    def test_wheel_and_drag_move_the_view_and_the_overview_restores_it(self):
        detache = self.ouvrir_detache()
        premiere = self.vue(detache)

        self.xdotool("mousemove", *self.centre, "click", "--repeat", "3", "4")
        self.assertNotEqual(self.vue(detache), premiere, "the wheel did not zoom")
        self.revenir(detache, premiere, "the wheel")

        depart = self.centre
        arrivee = (depart[0] - 300, depart[1] + 150)
        self.xdotool("mousemove", *depart, "mousedown", "1")
        self.xdotool("mousemove", depart[0] - 100, depart[1] + 50)
        self.xdotool("mousemove", *arrivee, "mouseup", "1")
        self.assertNotEqual(self.vue(detache), premiere, "the drag did not move the view")
        self.revenir(detache, premiere, "the drag")
        self.verifier_vivant("after zoom and pan")
        self.quitter_oui()


if __name__ == "__main__":
    unittest.main()
