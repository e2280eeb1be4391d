#pragma once
// Reaching a window's widgets from a test by their object names, as a user's tools would: the
// windows keep their widgets private. A missing name fails the test at once.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QWidget>

template <typename T = QWidget>
T* enfant(const QObject& parent, const char* nom) {
    T* w = parent.findChild<T*>(QString::fromLatin1(nom));
    if (!w) ADD_FAILURE() << "no child named " << nom;
    return w;
}
