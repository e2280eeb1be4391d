#pragma once
// The instrument link as start-up and shutdown see it: the discovery passes and the reconnection
// notice, the wait for the ready line with its notice, and the reader that hands the newest
// sample (or, when the Options keep every reading, each sample in order) to the UI thread, which
// emits it (traiter_mesure) for the acquisition. When the board
// goes (a read failure), the link says so and searches again, the lost port first; when it is
// back, the initialisation notice and the ready line give the commands back.
//
// A LiaisonInstrument is created, used and destroyed on the UI thread (a QApplication must
// exist). It owns the three background threads `thread_attendre_connexion`,
// `thread_attendre_initialisation` and `thread_acquisition`, each started by the one before.
// Those threads never touch the state record: what they share with the UI thread is here, in the
// four link fields below and the sample slot under its own mutex. Every window change they need
// is posted to the UI thread without waiting for it.
//
// It reaches the rest of the program through its signals only, emitted on the UI thread (the
// background threads post them there) and connected in app/cablage.cpp; the notices are built
// over the window given to attacher_fenetre.
//
// Expected use by the shell:
//   start-up    attacher_fenetre(...); essai_connexion(); demarrer_attente();
//   quitting    arreter(); fermer_port(); then destroy the main window

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "instrument/correspondance.h"
#include "instrument/diagnostic.h"
#include "instrument/liaison.h"
#include "instrument/protocole.h"

struct Contexte;
struct Ressources;
class FileUi;
class NoticeConnexion;
class NoticeInitialisation;
class QTimer;
class QWidget;

struct OptionsInstrument {
    QString port;          // --port NAME: that device is the only candidate, whatever its USB identity
    bool simuler = false;  // --simulate: the virtual instrument instead of a serial port
    // Files were given to open: with no board at start, no reconnection notice; the main window works
    // on them at once, as after "Travailler sans la carte", while the search goes on.
    bool sans_notice = false;
    // How long a board may stay silent, or send other lines than the voltmeter's, before the
    // initialisation notice explains why.
    std::chrono::milliseconds delai_diagnostic{4000};
};

// How a discovery pass reaches the ports and the system. Tests plug in made-up lists, in-memory
// links and made-up observations; an empty observer observes nothing.
struct AccesPorts {
    std::function<std::vector<PortDecrit>()> enumerer;
    // An open link, or nothing when the port cannot be opened, with why in `echec`.
    std::function<std::shared_ptr<LiaisonSerie>(const QString& nom, qint32 baud, EchecOuverture* echec)> ouvrir;
    // Who holds a port that was refused as busy (observation.h).
    std::function<QStringList(const QString& nom)> detenteurs;
    // What a pass that opened nothing cannot see by itself: boards without a port, brltty.
    std::function<void(ConstatConnexion&)> observer_systeme;
};

// The QSettings key of the port the user chose in the port chooser, tried first at every start.
inline constexpr const char* cle_port_choisi = "instrument/port";

class LiaisonInstrument : public QObject {
    Q_OBJECT
public:
    static constexpr qint32 vitesse = 115200;
    // Longest wait for the instrument between two looks at the stop request.
    static constexpr std::chrono::milliseconds tranche{50};
    // Rest between two discovery passes of the reconnection wait.
    static constexpr std::chrono::milliseconds pause_entre_passes{200};

    LiaisonInstrument(Contexte& ctx, OptionsInstrument options);
    LiaisonInstrument(Contexte& ctx, OptionsInstrument options, AccesPorts acces);
    ~LiaisonInstrument();  // arreter() and fermer_port() when not done: never leaves a thread running
    LiaisonInstrument(const LiaisonInstrument&) = delete;
    LiaisonInstrument& operator=(const LiaisonInstrument&) = delete;

    // The window the notices stand over (transient for it, holding its input) and the fonts and
    // images they use. Without a window, no notice is built (tests of the threads alone).
    void attacher_fenetre(QWidget* fenetre, const Ressources* res);

    // One discovery pass (start-up runs the first one on the UI thread): tries the candidates
    // in order and keeps the first port that opens. `connexion` is true exactly when
    // `port_serie` holds an open port.
    void essai_connexion();
    // Starts `thread_attendre_connexion` when `connexion` is false, else `thread_attendre_initialisation`.
    void demarrer_attente();
    // Stop request and wait: clears `boucle_lecture_tension`, waits until `boucle_lecture_arduino`
    // is false, then joins the started threads in the order they start one another.
    void arreter();
    // Closes `port_serie` when `connexion` is true (stopping the threads first if needed).
    void fermer_port();
    // The reconnection notice's "Démonstration" (UI thread): the discovery passes take the virtual
    // instrument from the next one on, without the rest between passes, and go on as with a board.
    void passer_en_demonstration();
    // The reconnection notice's "Travailler sans la carte" (UI thread): the notice goes, the main
    // window takes input again and its status bar says that the board is missing; the discovery
    // passes go on, and a board found later is taken as usual (initialisation notice, then the buttons).
    void travailler_sans_carte();
    // The main window is in use without the board (UI thread).
    bool sans_carte() const { return sans_carte_; }
    // The port chooser's choice (UI thread): kept in the settings, and tried first by the next
    // passes and at every start, whatever its USB identity.
    void choisir_port(const QString& nom);
    // The reconnection notice's "Choisir le port…" (UI thread): the port chooser, over the window.
    void ouvrir_choix_port();
    // The port tried first (the chosen one, or the one just lost); empty when none.
    QString port_prefere() const;
    // The board was lost and is being searched for again (UI thread).
    bool debranche() const { return debranche_; }
    // What the notice up shows beyond its own text (UI thread).
    const Diagnostic& diagnostic() const { return diagnostic_; }
    // A recording starts (UI thread, connected at start-up): the virtual instrument
    // throws its switch shortly after. A real board is sent "C" or "D" `delai_commande` later
    // when the setting carte_commande_charge is on and the recording still runs then (a charge
    // when the newest voltage read is near 0 V, a discharge otherwise); otherwise it is left
    // alone. Returns at once.
    void armer_enregistrement();
    // Between the arming and the command: the recording's first samples show the rest before the
    // transient, which the trigger then sees start.
    static constexpr std::chrono::milliseconds delai_commande{500};
    // Most samples kept for the UI thread while every reading is kept: a minute of the board's
    // 100 lines a second, far beyond any pause of the UI thread (a modal dialog's nested loop
    // still takes them).
    static constexpr std::size_t mesures_en_attente_maxi = 6000;

    // --- Shared with the background threads ---
    // The instrument's port is open. Written by the discovery passes and the shutdown.
    std::atomic<bool> connexion{false};
    // The open port. Written by a discovery pass before it starts the next thread, which takes the
    // port as an argument; read and reset by the UI thread only once those threads are stopped.
    std::shared_ptr<LiaisonSerie> port_serie;
    std::atomic<bool> boucle_lecture_tension{true};   // the threads keep running; cleared to stop them
    std::atomic<bool> boucle_lecture_arduino{false};  // the reader is waiting for a line

    // The notices currently up, null when none (UI thread).
    QObject* pb_connexion() const;
    QObject* dial_init() const;

signals:
    void traiter_mesure(double t, double u);  // the newest sample read, on the UI thread
    // The board could not be read any more: the recording in progress stops, keeping its points.
    // The search for it starts again at once.
    void echec_lecture();
    // The board is away (true, after echec_lecture) or found again (false).
    void voltmetre_debranche(bool debranche);
    // The board is ready (true, after its ready line) or gone (false): Acquisition and Options.
    void commandes_disponibles(bool disponibles);
    // Working without the board (true) or a board found (false): the status bar says so.
    void carte_absente(bool absente);
    // The status bar's right-hand text ("Démonstration — voltmètre simulé").
    void texte_etat(const QString& texte);
    // "Programmer la carte", in a notice or in the port chooser: write the voltmeter's program to
    // the board on `port`. The link keeps the port while it waits for the ready line; whoever
    // programs the board has it let go first (liberer_port).
    void programmer_carte(const QString& port);
    void quitter();  // the reconnection notice's "Quitter"

public:
    // Lets the port go and keeps the search from taking it again until reprendre_recherche (UI
    // thread): for programming the board. Does nothing while a reader runs.
    void liberer_port();
    // After liberer_port: the search starts again, `port` first (UI thread).
    void reprendre_recherche(const QString& port);

private:
    void attendre_connexion();
    void attendre_initialisation(std::shared_ptr<LiaisonSerie> port, QString nom);
    void lirePortSerie(std::shared_ptr<LiaisonSerie> port);
    void envoyer_commande();  // UI thread, delai_commande after an arming

    // Background threads.
    void poster(std::function<void()> travail);
    bool arret_demande(std::chrono::milliseconds attente);
    void signaler_perte();
    void deposer(const LigneAnalysee& ligne);

    // UI thread.
    void prendre_mesure();
    void montrer_pb_connexion();
    void montrer_dial_init();
    void montrer_diagnostic(const Diagnostic& d);
    void detruire_notices();
    void activer_boutons();
    void montrer_demonstration();
    void carte_trouvee();
    void port_perdu();
    void relancer_recherche();
    void joindre_threads();

    Contexte& ctx_;
    OptionsInstrument options_;
    // The arming request: set by the UI thread, taken by the virtual instrument's link on the thread
    // reading it. Shared with every virtual link this object makes.
    std::shared_ptr<std::atomic<bool>> armement_ = std::make_shared<std::atomic<bool>>(false);
    AccesPorts acces_;
    AccesPorts acces_demonstration_;               // the virtual instrument, once "Démonstration" is pressed
    std::atomic<bool> demonstration_{false};       // set by the UI thread, read by the discovery passes
    std::atomic<bool> instrument_virtuel_{false};  // the port kept is the virtual instrument
    std::unique_ptr<FileUi> file_ui_;              // work for the UI thread

    // The samples not yet taken. By default it holds the newest one alone, each line replacing
    // it; while the Options keep every reading of the board (toutes_les_mesures), each sample is
    // queued after the others, up to mesures_en_attente_maxi, the oldest going first beyond.
    std::mutex mutex_mesure_;
    std::vector<Mesure> derniere_mesure;
    std::vector<Mesure> lot_;                       // UI thread: a spare vector for the next take
    std::atomic<bool> toutes_les_mesures_{false};  // set by the UI thread from the record

    // A command line for the board: set by the UI thread, written by the reader, which owns the
    // port, between two of its waits.
    std::mutex mutex_commande_;
    QByteArray commande_;
    std::atomic<bool> commande_en_attente_{false};
    std::unique_ptr<QTimer> minuteur_commande_;  // UI thread: from the arming to the command
    double derniere_tension_ = NAN;              // UI thread: the voltage of the newest sample taken

    std::mutex mutex_arret_;
    std::condition_variable cv_arret_;

    // The port tried first, and the port in use: written by the UI thread and the passes.
    mutable std::mutex mutex_port_;
    QString port_prefere_;
    QString nom_port_;                         // the port kept by the last pass that opened one
    ConstatConnexion constat_;                 // what the last pass saw (its thread only)
    std::atomic<bool> abandon_init_{false};    // the ready-line wait is to let its port go
    std::atomic<bool> recherche_suspendue_{false};  // liberer_port: no pass until reprendre_recherche

    QWidget* fenetre_ = nullptr;               // the notices' window (UI thread)
    const Ressources* res_ = nullptr;
    QPointer<NoticeConnexion> pb_connexion_;   // the notices' windows
    QPointer<NoticeInitialisation> dial_init_;
    QPointer<QWidget> choix_port_;             // the port chooser, when up
    Diagnostic diagnostic_;                    // what the notice up explains
    bool sans_carte_ = false;                  // working without the board (UI thread)
    bool debranche_ = false;                   // the board was lost; searched for without a notice
    bool arrete_ = false;

    std::thread thread_attendre_connexion;
    std::thread thread_attendre_initialisation;  // written by thread_attendre_connexion or the UI thread
    std::thread thread_acquisition;              // written by thread_attendre_initialisation
};
