#pragma once

#include "SimServer.h"

#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

// A fresh Ed25519 key pair that signs as the maker's signing machine does.
class SigningKey {
public:
    SigningKey();
    ~SigningKey();
    SigningKey(const SigningKey &) = delete;
    SigningKey &operator=(const SigningKey &) = delete;

    // As [Update] PublicKey takes it: the base64 of the raw 32 bytes.
    QString publicKey() const;
    // A signature file: the base64 of the raw 64-byte signature.
    QByteArray signatureFile(const QByteArray &data) const;

private:
    EVP_PKEY *m_key = nullptr;
};

// SorvaneSim as the maker's update server: an updater (a script that writes the folder it runs in
// to the file "marker" there) and what is served beside it.
struct UpdateServer {
    static constexpr const char *Path = "/bin/sorupdater";
    static QByteArray updater();

    // Serves a file at a path of the simulator; false when the simulator refused it.
    static bool serve(const SimServer &sim, const QString &path, const QByteArray &content,
                      const QString &contentType = {});
    // The updater and its signature by the key, and the settings of the program folder that point
    // at them and trust the key.
    static bool publish(const SimServer &sim, const SigningKey &key, const TestHome &home);
};
