#include "instrument/liaison_instrument.h"

#include <QEventLoop>
#include <QObject>
#include <QSettings>
#include <QTimer>

#include "core/contexte.h"
#include "core/reglages.h"
#include "instrument/choix_port.h"
#include "instrument/enumeration_memorisee.h"
#include "instrument/file_ui.h"
#include "instrument/liaison_simulee.h"
#include "instrument/notices.h"
#include "instrument/observation.h"

using namespace std::chrono_literals;

namespace {

// The ports listed again only when the devices folder changes (see EnumerationMemorisee).
AccesPorts acces_reels() {
    auto enumeration = std::make_shared<EnumerationMemorisee>(
        enumerer_ports_serie, [] { return empreinte_terminaux(QStringLiteral("/dev")); });
    return {[enumeration] { return (*enumeration)(); },
            [](const QString& nom, qint32 baud, EchecOuverture* echec) { return ouvrir_port_serie(nom, baud, echec); },
            [](const QString& nom) { return detenteurs_peripherique(chemin_peripherique(nom)); },
            [](ConstatConnexion& constat) { observer_systeme(constat); }};
}

// The virtual instrument: a bench at rest whose switch each recording throws.
AccesPorts acces_simules(std::shared_ptr<std::atomic<bool>> armement) {
    return {[] { return std::vector<PortDecrit>{}; },
            [armement](const QString&, qint32, EchecOuverture*) -> std::shared_ptr<LiaisonSerie> {
                ParametresSimulation p;
                p.mode = ModeSimulation::Interrupteur;
                return std::make_shared<LiaisonSimulee>(p, armement);
            },
            {},
            {}};
}

}  // namespace

LiaisonInstrument::LiaisonInstrument(Contexte& ctx, OptionsInstrument options)
    : LiaisonInstrument(ctx, options, acces_reels()) {
    if (options_.simuler) acces_ = acces_demonstration_;
}

LiaisonInstrument::LiaisonInstrument(Contexte& ctx, OptionsInstrument options, AccesPorts acces)
    : ctx_(ctx),
      options_(std::move(options)),
      acces_(std::move(acces)),
      acces_demonstration_(acces_simules(armement_)),
      file_ui_(std::make_unique<FileUi>()),
      minuteur_commande_(std::make_unique<QTimer>()) {
    minuteur_commande_->setSingleShot(true);
    minuteur_commande_->setTimerType(Qt::PreciseTimer);  // a coarse timer may fire 5 % early
    minuteur_commande_->setInterval(delai_commande);
    QObject::connect(minuteur_commande_.get(), &QTimer::timeout, [this] { envoyer_commande(); });
    // The virtual instrument is found by name like a forced port, on the first pass.
    if (options_.simuler && options_.port.isEmpty()) options_.port = QStringLiteral("simulation");
    // The port the user chose in an earlier run is tried first (a forced port replaces it).
    if (options_.port.isEmpty())
        port_prefere_ = lire_reglage_texte(QSettings(), QLatin1StringView(cle_port_choisi), longueur_reglage_chemin);
}

void LiaisonInstrument::attacher_fenetre(QWidget* fenetre, const Ressources* res) {
    fenetre_ = fenetre;
    res_ = res;
}

LiaisonInstrument::~LiaisonInstrument() {
    arreter();
    fermer_port();
}

// ---------------------------------------------------------------- discovery

void LiaisonInstrument::essai_connexion() {
    connexion = false;
    if (port_serie) {
        // A port left from an earlier pass would otherwise stay open without being kept.
        port_serie->fermer();
        port_serie.reset();
    }
    // Read once: the whole pass looks for one kind of instrument.
    const bool demonstration = demonstration_;
    const AccesPorts& acces = demonstration ? acces_demonstration_ : acces_;
    const QString force = demonstration ? QStringLiteral("simulation") : options_.port;
    const QStringList noms =
        noms_candidats(force.isEmpty() && acces.enumerer ? acces.enumerer() : std::vector<PortDecrit>{}, force,
                       demonstration ? QString() : port_prefere());
    ConstatConnexion constat;
    // The first port that opens is kept and the pass stops there: opening the port of an
    // Arduino board resets it, so other boards are not opened only to be closed again.
    for (const QString& nom : noms) {
        EchecOuverture echec = EchecOuverture::Autre;
        std::shared_ptr<LiaisonSerie> port = acces.ouvrir ? acces.ouvrir(nom, vitesse, &echec) : nullptr;
        if (!port) {
            FaitsPort faits{echec, {}};
            if (echec == EchecOuverture::Occupe && acces.detenteurs) faits.detenteurs = acces.detenteurs(nom);
            constat.essais.push_back({nom, faits});
            continue;
        }
        if (!port->est_ouverte()) {
            port->fermer();
            continue;
        }
        port->ceder();
        port_serie = std::move(port);
        {
            std::lock_guard verrou(mutex_port_);
            nom_port_ = nom;
        }
        instrument_virtuel_ = demonstration || options_.simuler;
        connexion = true;
        constat_ = {};
        return;
    }
    if (acces.observer_systeme && constat.essais.empty()) acces.observer_systeme(constat);
    constat_ = std::move(constat);
}

void LiaisonInstrument::demarrer_attente() {
    if (arrete_ || thread_attendre_connexion.joinable() || thread_attendre_initialisation.joinable()) return;
    if (!connexion) {
        thread_attendre_connexion = std::thread([this] { attendre_connexion(); });
    } else {
        if (instrument_virtuel_) montrer_demonstration();
        thread_attendre_initialisation =
            std::thread([this, port = port_serie, nom = nom_port_] { attendre_initialisation(port, nom); });
    }
}

void LiaisonInstrument::attendre_connexion() {
    // A serial port opened on this thread sets up a socket notifier, which wants the thread to
    // have an event dispatcher; making an event loop gives it one (the loop itself never runs).
    { QEventLoop donne_un_repartiteur; }
    poster([this] { montrer_pb_connexion(); });
    Diagnostic dit;
    for (bool premiere = true; !connexion && boucle_lecture_tension && !recherche_suspendue_; premiere = false) {
        // A short rest between passes keeps an absent instrument from spinning a core.
        if (!premiere && arret_demande(pause_entre_passes)) break;
        if (recherche_suspendue_) break;
        essai_connexion();
        if (connexion) break;
        // Said again only when it changes: a user reading the notice sees no flicker.
        Diagnostic d = diagnostic_connexion(constat_);
        if (d != dit) {
            dit = d;
            poster([this, d] { montrer_diagnostic(d); });
        }
    }
    poster([this] { delete pb_connexion_.data(); });
    if (connexion) poster([this] { carte_trouvee(); });
    if (connexion && instrument_virtuel_) poster([this] { montrer_demonstration(); });
    if (boucle_lecture_tension && connexion) {
        QString nom;
        {
            std::lock_guard verrou(mutex_port_);
            nom = nom_port_;
        }
        thread_attendre_initialisation =
            std::thread([this, port = port_serie, nom] { attendre_initialisation(port, nom); });
    }
}

// ---------------------------------------------------------------- ready line and reader

void LiaisonInstrument::attendre_initialisation(std::shared_ptr<LiaisonSerie> port, QString nom) {
    port->adopter();
    poster([this] { montrer_dial_init(); });
    bool pret = false;
    ConstatInitialisation constat{nom, 0, 0, 0};
    Diagnostic dit;
    const auto debut = std::chrono::steady_clock::now();
    while (!pret && boucle_lecture_tension && !abandon_init_) {
        QByteArray ligne;
        const auto lecture = port->lire_ligne(ligne, tranche);
        if (lecture == LiaisonSerie::Lecture::Erreur) {
            port->ceder();
            poster([this] { delete dial_init_.data(); });
            signaler_perte();
            return;
        }
        if (lecture == LiaisonSerie::Lecture::Ligne) {
            pret = est_ligne_prete(ligne);
            ++constat.lignes;
            constat.octets += ligne.size() + 1;
            if (analyser_ligne(ligne).genre == GenreLigne::Echantillon) ++constat.lignes_mesure;
        }
        // The wait goes on as before; after a few seconds the notice says why it lasts.
        if (!pret && std::chrono::steady_clock::now() - debut >= options_.delai_diagnostic) {
            Diagnostic d = diagnostic_initialisation(constat);
            if (d != dit) {
                dit = d;
                poster([this, d] { montrer_diagnostic(d); });
            }
        }
    }
    poster([this] { delete dial_init_.data(); });
    if (!pret || !boucle_lecture_tension || abandon_init_) {
        port->ceder();
        return;
    }
    // Bytes already received stay in the link for the reader.
    port->vider_sortie();
    port->ceder();
    thread_acquisition = std::thread([this, port] { lirePortSerie(port); });
    poster([this] { activer_boutons(); });
}

void LiaisonInstrument::lirePortSerie(std::shared_ptr<LiaisonSerie> port) {
    port->adopter();
    while (boucle_lecture_tension) {
        boucle_lecture_arduino = true;
        QByteArray ligne;
        auto lecture = LiaisonSerie::Lecture::Rien;
        while (boucle_lecture_tension) {
            if (commande_en_attente_.exchange(false)) {
                QByteArray commande;
                {
                    std::lock_guard verrou(mutex_commande_);
                    commande.swap(commande_);
                }
                if (!commande.isEmpty()) port->ecrire(commande);
            }
            lecture = port->lire_ligne(ligne, tranche);
            if (lecture != LiaisonSerie::Lecture::Rien) break;
        }
        if (lecture == LiaisonSerie::Lecture::Erreur) {
            port->ceder();
            boucle_lecture_arduino = false;
            signaler_perte();
            return;
        }
        boucle_lecture_arduino = false;
        if (boucle_lecture_tension && lecture == LiaisonSerie::Lecture::Ligne) deposer(analyser_ligne(ligne));
    }
    port->ceder();
    boucle_lecture_arduino = false;
}

void LiaisonInstrument::signaler_perte() {
    // The thread that posts this returns at once: the UI thread may join it there.
    poster([this] { port_perdu(); });
}

void LiaisonInstrument::deposer(const LigneAnalysee& ligne) {
    // A line that cannot be read (one field, a field that is not a number) is ignored and
    // leaves the slot as it was: a garbled line says nothing about the newest voltage. A line
    // with no field at all empties the slot, as the protocol requires; when every reading is
    // kept, it takes nothing away from the readings before it.
    if (ligne.genre == GenreLigne::Illisible) return;
    const bool toutes = toutes_les_mesures_;
    if (toutes && ligne.genre != GenreLigne::Echantillon) return;
    bool etait_vide;
    {
        std::lock_guard verrou(mutex_mesure_);
        etait_vide = derniere_mesure.empty();
        if (!toutes) derniere_mesure.clear();
        if (ligne.genre == GenreLigne::Echantillon) {
            if (derniere_mesure.size() >= mesures_en_attente_maxi) derniere_mesure.erase(derniere_mesure.begin());
            derniere_mesure.push_back(ligne.mesure);
        }
    }
    if (etait_vide && ligne.genre == GenreLigne::Echantillon) poster([this] { prendre_mesure(); });
}

void LiaisonInstrument::prendre_mesure() {
    // The record's setting reaches the reader here, at every take: from the next line on.
    toutes_les_mesures_ = ctx_.etat.toutes_les_mesures;
    // The samples are handed on from a vector of this call's own: a handler that runs a nested
    // event loop may take the next ones meanwhile. The vectors trade places, so that neither side
    // allocates once both have grown.
    std::vector<Mesure> lot;
    lot.swap(lot_);
    lot.clear();
    {
        std::lock_guard verrou(mutex_mesure_);
        lot.swap(derniere_mesure);
    }
    for (const Mesure& mesure : lot) {
        // A sample may end the reading (the board lost, the program quitting): the rest is dropped.
        if (!boucle_lecture_tension) break;
        derniere_tension_ = mesure.tension;
        emit traiter_mesure(mesure.temps, mesure.tension);
    }
    if (lot_.capacity() < lot.capacity()) lot_.swap(lot);
}

// ---------------------------------------------------------------- stopping

bool LiaisonInstrument::arret_demande(std::chrono::milliseconds attente) {
    std::unique_lock verrou(mutex_arret_);
    const auto limite = std::chrono::steady_clock::now() + attente;
    // Slices too, in case the flag is cleared by someone who does not notify. "Démonstration" ends
    // the rest at once: the next pass finds the virtual instrument.
    while (boucle_lecture_tension && !demonstration_ && !recherche_suspendue_) {
        const auto maintenant = std::chrono::steady_clock::now();
        if (maintenant >= limite) return false;
        cv_arret_.wait_for(verrou, std::min<std::chrono::steady_clock::duration>(limite - maintenant, tranche));
    }
    return !boucle_lecture_tension;
}

void LiaisonInstrument::arreter() {
    {
        std::lock_guard verrou(mutex_arret_);
        boucle_lecture_tension = false;
    }
    cv_arret_.notify_all();
    while (boucle_lecture_arduino) std::this_thread::sleep_for(100us);
    joindre_threads();
    arrete_ = true;
    // Nothing will be posted any more. What is still queued (a notice to show, a sample, the
    // buttons) must not run once the shutdown goes on, possibly after the main window is gone.
    file_ui_->vider();
    detruire_notices();
    delete choix_port_.data();
}

void LiaisonInstrument::joindre_threads() {
    // Each thread is started by the one before, so joining in that order reads each handle
    // only after the thread that wrote it has ended.
    if (thread_attendre_connexion.joinable()) thread_attendre_connexion.join();
    if (thread_attendre_initialisation.joinable()) thread_attendre_initialisation.join();
    if (thread_acquisition.joinable()) thread_acquisition.join();
}

void LiaisonInstrument::fermer_port() {
    if (!arrete_) arreter();
    if (connexion && port_serie) {
        port_serie->adopter();
        port_serie->fermer();
    }
    connexion = false;
}

// ---------------------------------------------------------------- the board lost and found again

void LiaisonInstrument::port_perdu() {
    if (arrete_ || !boucle_lecture_tension) return;
    // The thread that reported has returned, and those before it ended long ago.
    joindre_threads();
    if (port_serie) {
        port_serie->adopter();
        port_serie->fermer();
        port_serie.reset();
    }
    connexion = false;
    detruire_notices();
    {
        // The board comes back under the same name, most often: tried first.
        std::lock_guard verrou(mutex_port_);
        if (!nom_port_.isEmpty()) port_prefere_ = nom_port_;
    }
    debranche_ = true;
    emit echec_lecture();
    emit commandes_disponibles(false);
    emit voltmetre_debranche(true);
    // A handler may have quit the program.
    if (!arrete_ && boucle_lecture_tension) relancer_recherche();
}

void LiaisonInstrument::relancer_recherche() {
    joindre_threads();
    thread_attendre_connexion = std::thread([this] { attendre_connexion(); });
}

void LiaisonInstrument::liberer_port() {
    if (arrete_ || thread_acquisition.joinable()) return;
    {
        std::lock_guard verrou(mutex_arret_);
        recherche_suspendue_ = true;
        abandon_init_ = true;
    }
    cv_arret_.notify_all();
    // Neither waiting thread waits for the UI thread: each ends within a slice.
    joindre_threads();
    if (port_serie) {
        port_serie->adopter();
        port_serie->fermer();
        port_serie.reset();
    }
    connexion = false;
    detruire_notices();
}

void LiaisonInstrument::reprendre_recherche(const QString& port) {
    if (arrete_ || !recherche_suspendue_) return;
    joindre_threads();
    {
        std::lock_guard verrou(mutex_port_);
        if (!port.isEmpty()) port_prefere_ = port;
    }
    abandon_init_ = false;
    recherche_suspendue_ = false;
    relancer_recherche();
}

// ---------------------------------------------------------------- UI thread

void LiaisonInstrument::poster(std::function<void()> travail) { file_ui_->poster(std::move(travail)); }

QObject* LiaisonInstrument::pb_connexion() const { return pb_connexion_.data(); }
QObject* LiaisonInstrument::dial_init() const { return dial_init_.data(); }

QString LiaisonInstrument::port_prefere() const {
    std::lock_guard verrou(mutex_port_);
    return port_prefere_;
}

void LiaisonInstrument::detruire_notices() {
    delete pb_connexion_.data();
    delete dial_init_.data();
}

void LiaisonInstrument::montrer_pb_connexion() {
    // Once the board was lost, the window says so itself and stays usable: no notice.
    if (!fenetre_ || !res_ || pb_connexion_ || sans_carte_ || debranche_) return;
    if (options_.sans_notice) {
        travailler_sans_carte();
        return;
    }
    ActionsNotice actions;
    actions.quitter = [this] { emit quitter(); };
    actions.demonstration = [this] { passer_en_demonstration(); };
    actions.sans_carte = [this] { travailler_sans_carte(); };
    actions.choisir_port = [this] { ouvrir_choix_port(); };
    actions.programmer = [this] {
        if (!diagnostic_.port_a_programmer.isEmpty()) emit programmer_carte(diagnostic_.port_a_programmer);
    };
    pb_connexion_ = construire_pb_connexion(*fenetre_, *res_, std::move(actions));
    pb_connexion_->montrer_diagnostic(diagnostic_);
}

void LiaisonInstrument::montrer_diagnostic(const Diagnostic& d) {
    diagnostic_ = d;
    if (dial_init_)
        dial_init_->montrer_diagnostic(d);
    else if (pb_connexion_)
        pb_connexion_->montrer_diagnostic(d);
}

void LiaisonInstrument::travailler_sans_carte() {
    // A board found in the meantime has already taken over: nothing to leave.
    if (arrete_ || connexion) return;
    delete pb_connexion_.data();
    sans_carte_ = true;
    emit carte_absente(true);
}

void LiaisonInstrument::carte_trouvee() {
    diagnostic_ = {};
    if (sans_carte_) {
        sans_carte_ = false;
        emit carte_absente(false);
    }
    if (debranche_) {
        debranche_ = false;
        emit voltmetre_debranche(false);
    }
}

void LiaisonInstrument::choisir_port(const QString& nom) {
    {
        std::lock_guard verrou(mutex_port_);
        port_prefere_ = nom;
    }
    QSettings reglages;
    reglages.setValue(QLatin1StringView(cle_port_choisi), nom);
    enregistrer_reglages(reglages, ctx_.dialogues, fenetre_);
}

void LiaisonInstrument::ouvrir_choix_port() {
    if (!fenetre_ || !res_ || arrete_) return;
    if (choix_port_) {
        choix_port_->raise();
        choix_port_->activateWindow();
        return;
    }
    ActionsChoixPort actions;
    actions.enumerer = acces_.enumerer ? acces_.enumerer : [] { return std::vector<PortDecrit>{}; };
    actions.juger = [](const std::vector<PortDecrit>& ports) { return verdicts_ports(ports); };
    actions.choisir = [this](const QString& nom) { choisir_port(nom); };
    actions.programmer = [this](const QString& nom) { emit programmer_carte(nom); };
    choix_port_ = construire_choix_port(*fenetre_, *res_, port_prefere(), std::move(actions));
}

void LiaisonInstrument::passer_en_demonstration() {
    {
        std::lock_guard verrou(mutex_arret_);
        demonstration_ = true;
    }
    cv_arret_.notify_all();
}

void LiaisonInstrument::armer_enregistrement() {
    if (instrument_virtuel_) {
        armement_->store(true);
    } else if (ctx_.etat.carte_commande_charge && connexion) {
        minuteur_commande_->start();  // a second arming within the delay sends one command
    }
}

void LiaisonInstrument::envoyer_commande() {
    // Stopped within the delay: the user changed their mind, the board is left as it is.
    if (!ctx_.etat.enregistrement || std::isnan(derniere_tension_) || !connexion) return;
    {
        std::lock_guard verrou(mutex_commande_);
        commande_ = commande_interrupteur(derniere_tension_);
    }
    commande_en_attente_ = true;
}

void LiaisonInstrument::montrer_demonstration() {
    // The status bar says that the virtual instrument stands in for the board.
    emit texte_etat(QStringLiteral("Démonstration — voltmètre simulé"));
}

void LiaisonInstrument::montrer_dial_init() {
    if (!fenetre_ || !res_ || dial_init_) return;
    diagnostic_ = {};
    ActionsNotice actions;
    actions.quitter = [this] { emit quitter(); };
    actions.programmer = [this] {
        if (!diagnostic_.port_a_programmer.isEmpty()) emit programmer_carte(diagnostic_.port_a_programmer);
    };
    dial_init_ = construire_dial_init(*fenetre_, *res_, std::move(actions));
}

void LiaisonInstrument::activer_boutons() {
    toutes_les_mesures_ = ctx_.etat.toutes_les_mesures;
    diagnostic_ = {};
    emit commandes_disponibles(true);
}
