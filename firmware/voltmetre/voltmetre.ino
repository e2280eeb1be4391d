// Voltmètre pour Tauvolt : carte Arduino Uno (ATmega328P à 16 MHz).
//
// Ce programme mesure la tension présente sur l'entrée analogique A0 et l'envoie à l'ordinateur
// par le câble USB, sous forme de lignes de texte que Tauvolt lit :
//
//   Ok                  une fois, au démarrage : la carte est prête
//   0.000 0.004         puis, à intervalle fixe : le temps en secondes et la tension en volts,
//   0.010 0.052         trois décimales chacun, séparés par une espace, une ligne par mesure
//
// La carte reçoit aussi deux ordres de Tauvolt, chacun sur une ligne : "C" met la broche de charge
// (BROCHE_CHARGE) à 5 V, ce qui charge le condensateur à travers la résistance ; "D" la met à 0 V,
// ce qui le décharge. Elle n'y répond rien. Sans ce câblage (interrupteur manuel), ces ordres ne
// changent rien à la mesure.
//
// Le protocole complet est décrit dans docs/protocole.md, le câblage dans docs/cablage.svg.

// ---- Réglages que l'enseignant peut modifier --------------------------------------------------

// Vitesse de la liaison USB, en bauds. Tauvolt ouvre le port à 115200 bauds : ne pas changer.
const unsigned long VITESSE_LIAISON = 115200;

// Intervalle entre deux mesures, en millisecondes (10 ms : 100 mesures par seconde).
// Tauvolt garde de toute façon au plus une mesure toutes les 0,5 s (réglage « Délai entre deux
// mesures » de ses Options) ; un intervalle court rend seulement l'affichage plus vif.
const unsigned long PERIODE_MS = 10;

// L'entrée analogique qui mesure la tension aux bornes du condensateur.
// Ne jamais lui appliquer plus de 5 V, ni une tension négative.
const uint8_t BROCHE_MESURE = A0;

// La tension de référence du convertisseur, en millivolts : la tension qui donnerait la valeur
// maximale. Sur l'Uno alimenté par l'USB, c'est l'alimentation 5 V de la carte (5000 mV).
// La mesurer au voltmètre entre 5V et GND et l'écrire ici rend les mesures plus justes.
const unsigned long REFERENCE_MV = 5000;

// Le nombre de pas du convertisseur de l'ATmega328P (10 bits : de 0 à 1023).
const unsigned long PAS_CONVERTISSEUR = 1024;

// La broche numérique qui alimente la résistance quand la carte commande la charge elle-même
// (câblage sans interrupteur) : "C" la met à 5 V, "D" à 0 V. Au démarrage, elle est à 0 V.
const uint8_t BROCHE_CHARGE = 7;

// ---- Programme ----------------------------------------------------------------------------------

unsigned long debut_ms;     // l'instant du démarrage, origine du temps envoyé
unsigned long prochaine_ms; // l'instant prévu de la prochaine mesure

// La ligne d'ordre en cours de réception (au plus quelques caractères utiles).
char ordre[8];
uint8_t longueur_ordre = 0;
bool ordre_trop_long = false;

// Écrit un nombre de millièmes sous la forme « entier.millièmes » (1234 s'écrit 1.234), sans
// passer par les nombres à virgule, qui perdraient des chiffres au bout de quelques heures.
void ecrire_milliemes(unsigned long milliemes) {
  Serial.print(milliemes / 1000);
  Serial.print('.');
  unsigned int reste = milliemes % 1000;
  if (reste < 100) Serial.print('0');
  if (reste < 10) Serial.print('0');
  Serial.print(reste);
}

// Exécute une ligne d'ordre reçue, sans les blancs qui l'entourent ; toute autre ligne est ignorée.
void executer_ordre() {
  uint8_t debut = 0;
  uint8_t fin = longueur_ordre;
  while (debut < fin && (ordre[debut] == ' ' || ordre[debut] == '\t' || ordre[debut] == '\r')) debut++;
  while (fin > debut && (ordre[fin - 1] == ' ' || ordre[fin - 1] == '\t' || ordre[fin - 1] == '\r')) fin--;
  if (ordre_trop_long || fin - debut != 1) return;
  if (ordre[debut] == 'C') digitalWrite(BROCHE_CHARGE, HIGH);
  else if (ordre[debut] == 'D') digitalWrite(BROCHE_CHARGE, LOW);
}

// Lit les caractères arrivés de l'ordinateur, sans jamais attendre.
void lire_ordres() {
  while (Serial.available() > 0) {
    char c = Serial.read();
    if (c == '\n') {
      executer_ordre();
      longueur_ordre = 0;
      ordre_trop_long = false;
    } else if (longueur_ordre < sizeof ordre) {
      ordre[longueur_ordre++] = c;
    } else {
      ordre_trop_long = true;
    }
  }
}

void setup() {
  pinMode(BROCHE_CHARGE, OUTPUT);
  digitalWrite(BROCHE_CHARGE, LOW);
  Serial.begin(VITESSE_LIAISON);
  Serial.print("Ok\n");
  debut_ms = millis();
  prochaine_ms = debut_ms;
}

void loop() {
  lire_ordres();
  // La différence reste juste quand millis() repasse par zéro (au bout de 49 jours).
  if ((long)(millis() - prochaine_ms) < 0) return;

  unsigned long valeur = analogRead(BROCHE_MESURE);
  unsigned long millivolts = (valeur * REFERENCE_MV) / PAS_CONVERTISSEUR;
  ecrire_milliemes(prochaine_ms - debut_ms);
  Serial.print(' ');
  ecrire_milliemes(millivolts);
  Serial.print('\n');

  // La mesure suivante est prévue une période après celle-ci, et non une période après
  // maintenant : le retard d'une mesure ne décale pas les suivantes.
  prochaine_ms += PERIODE_MS;
}
