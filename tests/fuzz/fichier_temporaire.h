#pragma once
// The workbook reader opens a path: each input is written to one file in memory-backed /dev/shm
// (or the temporary folder), named after the process so that parallel jobs do not share it.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QString>

inline QString fichier_temporaire() {
    static const QString chemin =
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/tauvolt-fuzz-%1.xlsx").arg(getpid());
    return chemin;
}
