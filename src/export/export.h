#pragma once
// The export menu of the Exporter button and the three exports of the recorded curves:
// clipboard, CSV file and workbook. Every export only reads the state record, so the
// application's state is the same after it, whether it succeeded or not, except that a curve
// written to a file no longer counts as unsaved (the quit question), which the export asks of the
// acquisition (marquer_sauvee). UI thread only.

#include <QObject>
#include <QPoint>
#include <QPointer>

struct Contexte;
class QMenu;
class QWidget;

// What an export asks of the curves' owner, which start-up connects. Made by installer_export as
// a child of the main window and kept in Contexte::exportation.
class ExportationCourbes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new, empty export menu, a child of `parent`. The previous one is deleted from the event
    // loop: it is hidden and idle by now, but the press that closed it may still be on the stack
    // (a press outside an open menu closes it and is then replayed onto the button).
    QMenu* nouveau_menu(QWidget* parent);

signals:
    void marquer_sauvee(int numero);  // curve `numero` was written to a file: no longer unsaved
    void ouvrir_tableau();            // the menu's "Tableau": the window of the active curve's points

private:
    QPointer<QMenu> menu_;  // the menu last built, until the next one or the main window goes
};

ExportationCourbes* installer_export(Contexte& ctx);

// Builds a new pop-up menu with the exports in order (the three of the active curve, then the two
// of both curves, then "Tableau") and posts it at `position_ecran`.
// The chosen export runs from the event loop once the menu has handled the click. The menu lives
// until the next one is built (or the main window goes); it is returned so that tests can reach it.
QMenu* menu_context_exporter(Contexte& ctx, QPoint position_ecran);

// The active curve to the clipboard, tab-separated with decimal commas.
void exporter_presse_papiers(Contexte& ctx);

// The active curve to a CSV file chosen by the user.
void exporter_csv(Contexte& ctx);

// Both curves side by side (t1, u1, t2, u2) to the clipboard, tab-separated with decimal commas.
void exporter_presse_papiers_deux_courbes(Contexte& ctx);

// Both curves side by side to a CSV file chosen by the user; each curve holding data then counts
// as saved.
void exporter_csv_deux_courbes(Contexte& ctx);

// Every curve that holds data to an XLSX workbook chosen by the user. True once the workbook is
// written; false when the user cancels the dialog, or when the writing failed and its message was
// shown (the quit question's "Enregistrer…" quits only on true).
bool exporter_excel(Contexte& ctx);
