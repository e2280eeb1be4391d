#include "app/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLibraryInfo>
#include <QScreen>
#include <QTranslator>
#include <cmath>

#include "acquisition/acquisition.h"
#include "app/cablage.h"
#include "app/fermeture_sous_modale.h"
#include "app/langue.h"
#include "chart/graphique_detache.h"
#include "chart/graphique_principal.h"
#include "conclusion/conclusion.h"
#include "conclusion/fenetre_serie.h"
#include "core/differer.h"
#include "core/geometrie.h"
#include "export/export.h"
#include "fichiers/ouverture.h"
#include "instrument/liaison_instrument.h"
#include "model/modelisation.h"
#include "ui/dial_option.h"
#include "ui/fenetre_principale.h"
#include "ui/ressources.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

OptionsLigneCommande lire_arguments(const QStringList& arguments) {
    // The toolkit's parser reads the options; the texts the user sees stay the program's own, in
    // French, since the parser's are in English until the translations are loaded, which needs the
    // application object that help and refusals are answered without.
    QCommandLineParser lecteur;
    lecteur.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption simuler(QStringLiteral("simulate"));
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
    const QCommandLineOption aide(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    lecteur.addOptions({simuler, port, aide, version});

    OptionsLigneCommande o;
    if (!lecteur.parse(arguments)) {
        // The refused argument as the user typed it: an unknown option, or the option whose value
        // is missing.
        const QStringList inconnues = lecteur.unknownOptionNames();
        const QString nom = inconnues.isEmpty() ? QStringLiteral("port") : inconnues.first();
        o.erreur = QStringLiteral("--") + nom;
        for (int i = 1; i < arguments.size(); ++i) {
            const QString& a = arguments[i];
            if (a == QLatin1String("--")) break;
            if (a.startsWith(u'-') && QStringView(a).mid(a.startsWith(QLatin1String("--")) ? 2 : 1).split(u'=').first() == nom) {
                o.erreur = a;
                break;
            }
        }
        return o;
    }
    o.simuler = lecteur.isSet(simuler);
    o.port = lecteur.value(port);
    o.aide = lecteur.isSet(aide);
    o.version = lecteur.isSet(version);
    o.fichiers = lecteur.positionalArguments();
    if (o.simuler && lecteur.isSet(port)) o.erreur = QStringLiteral("--simulate et --port");
    return o;
}

QString texte_aide() {
    return QStringLiteral(
        "Usage : tauvolt [--simulate | --port PORT] [FICHIER...]\n"
        "  (sans option)  cherche le voltmètre parmi les ports série USB\n"
        "  --simulate     utilise le voltmètre virtuel (circuit RC simulé)\n"
        "  --port PORT    utilise ce port série, quelle que soit son identité USB\n"
        "  -h, --help     affiche cette aide\n"
        "  -v, --version  affiche la version du programme\n"
        "  FICHIER        mesures à ouvrir (CSV, texte ou classeur Excel) : le premier dans la courbe 1,\n"
        "                 le second dans la courbe 2 (les feuilles Courbe_1 et Courbe_2 d'un classeur\n"
        "                 dans leurs courbes)\n");
}

void preparer_processus() {
#ifdef Q_OS_WIN
    // System-wide DPI awareness, declared before any window exists. shcore is loaded at run time so
    // the build needs no import library; the result is not looked at.
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        using Fn = HRESULT(WINAPI*)(int);
        if (auto f = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness"))))
            f(1);
    }
#endif
    // Widget sizes and positions are plain pixels on every screen; only font sizes follow the
    // pixel density (through `scaled`).
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}

void charger_traductions() {
    // The standard buttons ("Oui", "Non") and file dialogs in French; without the translation files
    // the program still starts, in the toolkit's English. The files deployed beside the program come
    // first (Windows: windeployqt's translations folder; the toolkit's own path may then point at
    // another Qt), then the toolkit's (Linux: the system's qt6-translations-l10n).
    for (const char* nom : {"qtbase_fr", "qt_fr"}) {
        auto* t = new QTranslator(qApp);
        if (t->load(QString::fromLatin1(nom),
                    QCoreApplication::applicationDirPath() + QStringLiteral("/translations")) ||
            t->load(QString::fromLatin1(nom), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    // Dates and type names of the standard dialogs in French, and one font family throughout.
    installer_francais();
    installer_police_application();
}

namespace {
// Platform warnings are never shown to the user; real errors still reach the console.
void filtre_messages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(msg));
}
}  // namespace

Application::Application(const OptionsLigneCommande& options, Dialogues* dialogues, std::optional<QSize> ecran) {
    if (!dialogues) {
        dialogues_par_defaut_ = std::make_unique<Dialogues>();
        dialogues = dialogues_par_defaut_.get();
    }
    ctx_.dialogues = dialogues;

    // Screen measures and the tier of the screen's height.
    QScreen* s = QGuiApplication::primaryScreen();
    const QSize taille = ecran ? *ecran : (s ? s->geometry().size() : QSize(1920, 1080));
    const double ppi = s ? s->logicalDotsPerInch() : 96.0;
    scale = 96.0 / (ppi > 0 ? ppi : 96.0);
    largeur_ecran = taille.width();
    hauteur_ecran = taille.height();
    const Palier p = palier_pour_hauteur(hauteur_ecran);
    h = p.h;
    h_frame_centre = p.h_frame_centre;
    dim_grap_Y = p.dim_grap_Y;
    pad_y = p.pad_y;
    margey = p.margey;
    x = largeur_ecran / 2.0 - w / 2.0;
    y = hauteur_ecran / 2.0 - h / 2.0;
    geometrie = texte_geometrie(largeur_ecran, hauteur_ecran, w, h);

    // Images and fonts, then the main window with its content.
    ressources_ = std::make_unique<Ressources>(Ressources::charger(scale));
    auto* root = new FenetrePrincipale(ctx_, *ressources_, h_frame_centre, pad_y, margey);
    ctx_.root = root;
    root->setAttribute(Qt::WA_DeleteOnClose, false);
    // Offsets truncated toward zero and left uncorrected when negative.
    root->resize(w, h);
    root->move(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    root->setWindowTitle(QStringLiteral("Tauvolt"));
    root->setWindowIcon(Ressources::icone(QStringLiteral("logo.ico")));

    if (!qEnvironmentVariableIsSet("TAUVOLT_TRACES")) qInstallMessageHandler(filtre_messages);

    fermeture_sous_modale_ = std::make_unique<FermetureSousModale>(root, [this] { fermer_fenetre(); });
    qApp->installNativeEventFilter(fermeture_sous_modale_.get());

    // The subsystems, each over the record; none knows of another that it does not link.
    installer_graphique(ctx_, dim_grap_X, dim_grap_Y);
    SousSystemes sous_systemes;
    sous_systemes.courbes = installer_acquisition(ctx_);
    sous_systemes.options = installer_options(ctx_);
    sous_systemes.modelisation = installer_modelisation_differee(ctx_);
    sous_systemes.conclusion = installer_conclusion(ctx_, fichier_serie_utilisateur());
    sous_systemes.ouverture = installer_ouverture(ctx_);
    sous_systemes.exportation = installer_export(ctx_);
    // The link starts no thread before essai_connexion.
    OptionsInstrument oi = options;
    // A teacher opening a pupil's file from the file manager has no board at hand: no notice then.
    oi.sans_notice = !options.fichiers.isEmpty();
    liaison_ = std::make_unique<LiaisonInstrument>(ctx_, oi);
    sous_systemes.instrument = liaison_.get();
    sous_systemes.application = this;
    // Then every connection between them, in one place: the map of the program.
    Cablage{ctx_, sous_systemes};

    liaison_->essai_connexion();
    liaison_->demarrer_attente();

    // Files named on the command line open once the event loop runs, over the shown window, so
    // that a refusal's message box has its window to stand on.
    if (!options.fichiers.isEmpty())
        differer(ctx_.root, [this, fichiers = options.fichiers] {
            if (!termine_) charger_fichiers_demarrage(ctx_, fichiers);
        });
}

Application::~Application() {
    if (fermeture_sous_modale_) qApp->removeNativeEventFilter(fermeture_sous_modale_.get());
    if (liaison_) {
        liaison_->arreter();
        liaison_->fermer_port();
    }
    // Detached charts are windows of their own that read the record: they go before it does.
    // Dialogs and notices are owned by the main window and go with it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != ctx_.root && !w->parentWidget() && w->testAttribute(Qt::WA_DeleteOnClose)) delete w;
    delete ctx_.root;
    ctx_.root = nullptr;
}

int Application::executer() {
    if (!termine_) {
        ctx_.root->show();
        QApplication::exec();
    }
    if (liaison_) liaison_->fermer_port();
    return 0;
}

void Application::fermer_fenetre() {
    // A second close request while the question is up (from a notice, say) asks nothing more.
    if (termine_ || question_ouverte_) return;
    question_ouverte_ = true;
    const QString titre = QStringLiteral("Tauvolt");
    QString texte = QStringLiteral("Souhaitez-vous quitter cette application ?");
    bool oui = false;
    // Recorded points that were neither exported nor read from a file are lost with the program,
    // unless the user saves them first: "Enregistrer…" is the export's workbook of both curves, and
    // the program ends only once it is written. A cancelled or failed save leaves the user in the
    // window, without asking again.
    if (ctx_.etat.courbes_non_sauvees()) {
        texte += QStringLiteral("\n\nDes courbes n'ont pas été enregistrées.");
        const auto r = ctx_.dialogues->question_ou(ctx_.root, titre, texte, QStringLiteral("&Enregistrer…"));
        oui = r == Dialogues::Reponse::oui || (r == Dialogues::Reponse::autre && exporter_excel(ctx_));
    } else {
        oui = ctx_.dialogues->question(ctx_.root, titre, texte);
    }
    question_ouverte_ = false;
    if (oui) quitter();
}

void Application::quitter() {
    if (termine_) return;
    termine_ = true;
    liaison_->arreter();
    liaison_->fermer_port();
    // Every other window (dialogs, notices, detached charts) goes with the main window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != ctx_.root && w->isVisible()) w->hide();
    if (auto* root = ctx_.root) {
        root->autoriser_fermeture();
        root->close();
    }
    QCoreApplication::quit();
}
