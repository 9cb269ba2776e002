#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class ProgramHome;

// [Update] of SorConfig.ini: where the updater comes from and the Ed25519 key its signature must
// check against. The key defaults to the maker's; a seller's own builds and the tests set their own.
struct UpdateSettings {
    QUrl url;             // [Update] Url; empty: no update, and nothing goes on the network for it
    QByteArray publicKey; // the raw 32-byte key
    QString problem;      // why these settings cannot be used; empty when they can

    static UpdateSettings read(const ProgramHome &home);

    // The maker's key as [Update] PublicKey writes it: the base64 of the raw 32 bytes.
    static const char BuiltInPublicKey[];
    // Empty when an updater may come from the address: https, or http to this computer only (a
    // test server), naming a file.
    static QString addressProblem(const QUrl &url);
};
