#include "instrument/liaison_instrument.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include "core/contexte.h"
#include "instrument/enumeration_memorisee.h"
#include "instrument/file_ui.h"
#include "instrument/liaison_simulee.h"
#include "instrument/notices.h"
#include "ui/fenetre_principale.h"

using namespace std::chrono_literals;

namespace {

// The ports listed again only when the devices folder changes (see EnumerationMemorisee).
AccesPorts acces_reels() {
    auto enumeration = std::make_shared<EnumerationMemorisee>(
        enumerer_ports_serie, [] { return empreinte_terminaux(QStringLiteral("/dev")); });
    return {[enumeration] { return (*enumeration)(); }, ouvrir_port_serie};
}

// The virtual instrument: a bench at rest whose switch each recording throws.
AccesPorts acces_simules(std::shared_ptr<std::atomic<bool>> armement) {
    return {[] { return std::vector<PortDecrit>{}; },
            [armement](const QString&, qint32) -> std::shared_ptr<LiaisonSerie> {
                ParametresSimulation p;
                p.mode = ModeSimulation::Interrupteur;
                return std::make_shared<LiaisonSimulee>(p, armement);
            }};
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
    // The status bar's "Démonstration"; the connection goes with file_ui_, so with this object.
    if (ctx_.root)
        QObject::connect(ctx_.root, &FenetrePrincipale::demonstration_demandee, file_ui_.get(),
                         [this] { passer_en_demonstration(); });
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
        noms_candidats(force.isEmpty() && acces.enumerer ? acces.enumerer() : std::vector<PortDecrit>{}, force);
    // The first port that opens is kept and the pass stops there: opening the port of an
    // Arduino board resets it, so other boards are not opened only to be closed again.
    for (const QString& nom : noms) {
        std::shared_ptr<LiaisonSerie> port = acces.ouvrir ? acces.ouvrir(nom, vitesse) : nullptr;
        if (!port) continue;
        if (!port->est_ouverte()) {
            port->fermer();
            continue;
        }
        port->ceder();
        port_serie = std::move(port);
        instrument_virtuel_ = demonstration || options_.simuler;
        connexion = true;
        return;
    }
}

void LiaisonInstrument::demarrer_attente() {
    if (arrete_ || thread_attendre_connexion.joinable() || thread_attendre_initialisation.joinable()) return;
    if (!connexion) {
        thread_attendre_connexion = std::thread([this] { attendre_connexion(); });
    } else {
        if (instrument_virtuel_) montrer_demonstration();
        thread_attendre_initialisation = std::thread([this, port = port_serie] { attendre_initialisation(port); });
    }
}

void LiaisonInstrument::attendre_connexion() {
    // A serial port opened on this thread sets up a socket notifier, which wants the thread to
    // have an event dispatcher; making an event loop gives it one (the loop itself never runs).
    { QEventLoop donne_un_repartiteur; }
    poster([this] { montrer_pb_connexion(); });
    for (bool premiere = true; !connexion && boucle_lecture_tension; premiere = false) {
        // A short rest between passes keeps an absent instrument from spinning a core.
        if (!premiere && arret_demande(pause_entre_passes)) break;
        essai_connexion();
    }
    poster([this] { detruire_notice(pb_connexion_); });
    if (connexion) poster([this] { carte_trouvee(); });
    if (connexion && instrument_virtuel_) poster([this] { montrer_demonstration(); });
    if (boucle_lecture_tension && connexion) {
        thread_attendre_initialisation = std::thread([this, port = port_serie] { attendre_initialisation(port); });
    }
}

// ---------------------------------------------------------------- ready line and reader

void LiaisonInstrument::attendre_initialisation(std::shared_ptr<LiaisonSerie> port) {
    port->adopter();
    poster([this] { montrer_dial_init(); });
    bool pret = false;
    while (!pret && boucle_lecture_tension) {
        QByteArray ligne;
        const auto lecture = port->lire_ligne(ligne, tranche);
        if (lecture == LiaisonSerie::Lecture::Erreur) {
            port->ceder();
            poster([this] { detruire_notice(dial_init_); });
            signaler_echec();
            return;
        }
        pret = lecture == LiaisonSerie::Lecture::Ligne && est_ligne_prete(ligne);
    }
    poster([this] { detruire_notice(dial_init_); });
    if (!pret || !boucle_lecture_tension) {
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
            boucle_lecture_tension = false;
            boucle_lecture_arduino = false;
            signaler_echec();
            return;
        }
        boucle_lecture_arduino = false;
        if (boucle_lecture_tension && lecture == LiaisonSerie::Lecture::Ligne) deposer(analyser_ligne(ligne));
    }
    port->ceder();
    boucle_lecture_arduino = false;
}

void LiaisonInstrument::signaler_echec() {
    boucle_lecture_tension = false;
    cv_arret_.notify_all();
    poster([this] { emit echec_lecture(); });
}

void LiaisonInstrument::deposer(const LigneAnalysee& ligne) {
    // A line that cannot be read (one field, a field that is not a number) is ignored and
    // leaves the slot as it was: a garbled line says nothing about the newest voltage. A line
    // with no field at all empties the slot, as the protocol requires.
    if (ligne.genre == GenreLigne::Illisible) return;
    bool etait_vide;
    {
        std::lock_guard verrou(mutex_mesure_);
        etait_vide = !derniere_mesure.has_value();
        if (ligne.genre == GenreLigne::Echantillon)
            derniere_mesure = ligne.mesure;
        else
            derniere_mesure.reset();
    }
    if (etait_vide && ligne.genre == GenreLigne::Echantillon) poster([this] { prendre_mesure(); });
}

void LiaisonInstrument::prendre_mesure() {
    std::optional<Mesure> mesure;
    {
        std::lock_guard verrou(mutex_mesure_);
        mesure.swap(derniere_mesure);
    }
    if (!mesure || !boucle_lecture_tension) return;
    derniere_tension_ = mesure->tension;
    emit traiter_mesure(mesure->temps, mesure->tension);
}

// ---------------------------------------------------------------- stopping

bool LiaisonInstrument::arret_demande(std::chrono::milliseconds attente) {
    std::unique_lock verrou(mutex_arret_);
    const auto limite = std::chrono::steady_clock::now() + attente;
    // Slices too, in case the flag is cleared by someone who does not notify. "Démonstration" ends
    // the rest at once: the next pass finds the virtual instrument.
    while (boucle_lecture_tension && !demonstration_) {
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
    // Each thread is started by the one before, so joining in that order reads each handle
    // only after the thread that wrote it has ended.
    if (thread_attendre_connexion.joinable()) thread_attendre_connexion.join();
    if (thread_attendre_initialisation.joinable()) thread_attendre_initialisation.join();
    if (thread_acquisition.joinable()) thread_acquisition.join();
    arrete_ = true;
    // Nothing will be posted any more. What is still queued (a notice to show, a sample, the
    // buttons) must not run once the shutdown goes on, possibly after the main window is gone.
    file_ui_->vider();
    detruire_notice(pb_connexion_);
    detruire_notice(dial_init_);
}

void LiaisonInstrument::fermer_port() {
    if (!arrete_) arreter();
    if (connexion && port_serie) {
        port_serie->adopter();
        port_serie->fermer();
    }
    connexion = false;
}

// ---------------------------------------------------------------- UI thread

void LiaisonInstrument::poster(std::function<void()> travail) { file_ui_->poster(std::move(travail)); }

void LiaisonInstrument::montrer_pb_connexion() {
    if (!ctx_.root || pb_connexion_ || sans_carte_) return;
    if (options_.sans_notice) {
        travailler_sans_carte();
        return;
    }
    pb_connexion_ = construire_pb_connexion(
        *ctx_.root, [this] { emit quitter(); }, [this] { passer_en_demonstration(); },
        [this] { travailler_sans_carte(); });
}

void LiaisonInstrument::travailler_sans_carte() {
    // A board found in the meantime has already taken over: nothing to leave.
    if (arrete_ || connexion) return;
    detruire_notice(pb_connexion_);
    sans_carte_ = true;
    if (ctx_.root) ctx_.root->montrer_carte_absente(true);
}

void LiaisonInstrument::carte_trouvee() {
    if (!sans_carte_) return;
    sans_carte_ = false;
    if (ctx_.root) ctx_.root->montrer_carte_absente(false);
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
    if (ctx_.root) ctx_.root->afficher_texte_deco(QStringLiteral("Démonstration — voltmètre simulé"));
}

void LiaisonInstrument::montrer_dial_init() {
    if (!ctx_.root || dial_init_) return;
    dial_init_ = construire_dial_init(*ctx_.root);
}

void LiaisonInstrument::detruire_notice(QPointer<QObject>& notice) {
    delete notice.data();
    notice = nullptr;
}

void LiaisonInstrument::activer_boutons() {
    if (ctx_.root) ctx_.root->activer_commandes();
}
