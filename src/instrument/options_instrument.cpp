/*
 * Turns the command line into instrument options; other arguments are skipped without error, and a
 * repeated port option keeps the last name.
 */
#include "instrument/liaison_instrument.h"

std::optional<OptionsInstrument> lire_options_instrument(const QStringList& arguments, QString* erreur) {
    OptionsInstrument options;
    // Index 0 is the program's name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--simulate")) {
            options.simuler = true;
        } else if (a == QLatin1String("--port")) {
            // A missing or empty name is refused, so an empty port in the result means none was
            // asked for.
            if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty()) {
                if (erreur) *erreur = QStringLiteral("--port demande un nom de port");
                return std::nullopt;
            }
            options.port = arguments[++i];
        } else if (a.startsWith(QLatin1String("--port="))) {
            // "--port=" is 7 characters long: "--port=COM3" gives "COM3".
            options.port = a.mid(7);
            if (options.port.isEmpty()) {
                if (erreur) *erreur = QStringLiteral("--port demande un nom de port");
                return std::nullopt;
            }
        }
    }
    return options;
}
