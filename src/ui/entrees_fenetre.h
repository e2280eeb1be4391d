#pragma once
// The main window's keyboard shortcuts and its file drop, installed once by the window itself.
// Space: Acquisition or Stop (whichever is placed); Ctrl+E: the export menu at the Exporter button;
// Ctrl+M: Modéliser; Ctrl+O: open a file into the active curve; F11: the detached chart; 1 and 2:
// activate that curve. A shortcut only does what a press on its control would do, and none fires
// while a dialog is up or a text field has the focus. A file dropped on the window goes into the
// active curve (not during a recording). UI thread only.

struct Contexte;
class FenetrePrincipale;
class QWidget;

void installer_entrees_fenetre(FenetrePrincipale& fenetre, Contexte& ctx);

// Whether a main-window shortcut may act now: no modal dialog, the main window active, no text
// being edited.
bool raccourci_permis(const QWidget* fenetre);
