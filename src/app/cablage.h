#pragma once
// The map of the program: every connection between subsystems, made once at start-up in the
// constructor of Cablage. Each request a subsystem raises (a typed Qt signal) is connected here to
// the routine of the subsystem that does it, and the model is plugged in where the charts, the
// exports and the series ask it for answers (ctx.modele). Read it first to follow a click, a
// sample or a file from where it starts to where it ends. UI thread only.

struct Contexte;
class Application;
class Conclusion;
class ModelisationDifferee;
class ReglagesOptions;
class EmplacementsCourbes;
class ExportationCourbes;
class LiaisonInstrument;
class OuvertureFichiers;

// The subsystems' objects that raise or take requests; any may be null (a test builds a part).
struct SousSystemes {
    ReglagesOptions* options = nullptr;
    EmplacementsCourbes* courbes = nullptr;
    ModelisationDifferee* modelisation = nullptr;
    Conclusion* conclusion = nullptr;
    OuvertureFichiers* ouverture = nullptr;
    ExportationCourbes* exportation = nullptr;
    LiaisonInstrument* instrument = nullptr;
    Application* application = nullptr;  // the quit question, the shutdown
};

class Cablage {
public:
    // Connects ctx.root and the subsystems given. The connections go with their objects.
    Cablage(Contexte& ctx, const SousSystemes& s);
};
