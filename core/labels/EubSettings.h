#pragma once

#include <QString>

class ProgramHome;

// Eub.ini in the program folder, written by the seller: the pick-up and ship-from addresses of
// ePacket labels. Read again for every run; missing keys read as empty.
struct EubSettings {
    struct Address {
        QString contact;
        QString company;
        QString street;
        QString district;
        QString city;
        QString province;
        QString postcode;
        QString country;
        QString email;
        QString mobile;
        QString phone;
    };

    int emsPickUpType = 1;
    Address pickUp;
    Address shipFrom;

    static QString fileName() { return QStringLiteral("Eub.ini"); }
    static EubSettings load(const ProgramHome &home);
};
