/*
 * Keeps the last list of serial ports and hands it out again while a cheap fingerprint of the
 * devices folder stays the same and the list is recent. Each call takes the fingerprint, compares
 * it with the stored one, and lists the ports anew on a difference. One mutex covers the whole
 * call, so a second caller waits for a listing under way and can then reuse it.
 */
#include "instrument/enumeration_memorisee.h"

#include <algorithm>
#include <cstring>
#include <utility>

#ifndef _WIN32
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#endif

EnumerationMemorisee::EnumerationMemorisee(std::function<std::vector<PortDecrit>()> enumerer,
                                           std::function<QByteArray()> empreinte, std::chrono::milliseconds validite,
                                           Horloge horloge)
    : enumerer_(std::move(enumerer)),
      empreinte_(std::move(empreinte)),
      validite_(validite),
      horloge_(horloge ? std::move(horloge) : Horloge([] { return std::chrono::steady_clock::now(); })) {}

std::vector<PortDecrit> EnumerationMemorisee::operator()() {
    std::lock_guard verrou(mutex_);
    // Taken before the listing: a device that appears meanwhile leaves the older fingerprint
    // stored, so the next call lists again.
    const QByteArray empreinte = empreinte_ ? empreinte_() : QByteArray();
    const auto maintenant = horloge_();
    // The date moves only with a new listing, so frequent calls cannot prolong a list: at 2000 ms,
    // one aged 1999 ms is reused and one aged 2000 ms is not.
    const bool a_jour = !empreinte.isEmpty() && empreinte == derniere_empreinte_ && date_ &&
                        maintenant - *date_ < validite_;
    if (!a_jour) {
        ports_ = enumerer_ ? enumerer_() : std::vector<PortDecrit>{};
        derniere_empreinte_ = empreinte;
        date_ = maintenant;
    }
    return ports_;
}

QByteArray empreinte_terminaux(const QString& dossier) {
#ifdef _WIN32
    Q_UNUSED(dossier);
    return {};
#else
    const QByteArray chemin = dossier.toLocal8Bit();
    DIR* d = opendir(chemin.constData());
    if (!d) return {};
    std::vector<QByteArray> entrees;
    while (const dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, "tty", 3) != 0) continue;
        struct stat s {};
        // An entry may vanish between readdir and this call; it is then left out.
        if (fstatat(dirfd(d), e->d_name, &s, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entrees.push_back(QByteArray(e->d_name) + '/' + QByteArray::number(qulonglong(s.st_ino)) + '/' +
                          QByteArray::number(qlonglong(s.st_ctim.tv_sec)) + '.' +
                          QByteArray::number(qlonglong(s.st_ctim.tv_nsec)));
    }
    closedir(d);
    // readdir promises no order, and unsorted entries could look like a change.
    std::sort(entrees.begin(), entrees.end());
    QByteArray empreinte = QByteArrayLiteral("dev:");  // never empty once the folder is read
    for (const QByteArray& e : entrees) empreinte += e + '\n';
    return empreinte;
#endif
}
