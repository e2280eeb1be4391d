#pragma once
// The serial-port enumeration of the discovery passes, kept between passes while nothing changes.
// Listing the ports asks the system about every terminal device (tens of them on a usual Linux
// machine, some milliseconds each pass), and a machine without its board runs a pass five times a
// second. The devices folder is cheap to read: the enumeration is made again when its terminal
// entries change (a board plugged in or pulled out, even under the same name), and at the latest
// after `validite`, for what the folder does not show (a device's description completed by the
// system just after its entry appears).

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "instrument/correspondance.h"

class EnumerationMemorisee {
public:
    using Horloge = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds validite_par_defaut{2000};

    // `empreinte` sums up the devices present; an empty one means "unknown" and the ports are
    // listed every time (Windows, or a folder that cannot be read).
    EnumerationMemorisee(std::function<std::vector<PortDecrit>()> enumerer, std::function<QByteArray()> empreinte,
                         std::chrono::milliseconds validite = validite_par_defaut, Horloge horloge = {});

    // The ports present now; safe from any thread.
    std::vector<PortDecrit> operator()();

private:
    std::function<std::vector<PortDecrit>()> enumerer_;
    std::function<QByteArray()> empreinte_;
    std::chrono::milliseconds validite_;
    Horloge horloge_;
    std::mutex mutex_;
    QByteArray derniere_empreinte_;
    std::optional<std::chrono::steady_clock::time_point> date_;
    std::vector<PortDecrit> ports_;
};

// The terminal entries of `dossier` ("tty…"), each by name, inode and change time, in name order:
// any entry added, removed or made anew changes it. Empty when the folder cannot be read.
QByteArray empreinte_terminaux(const QString& dossier);
