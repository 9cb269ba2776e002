#include "UpdateServer.h"

#include "settings/IniFile.h"

#include <QJsonObject>

#include <openssl/evp.h>

SigningKey::SigningKey() {
    EVP_PKEY_CTX *context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1) {
        EVP_PKEY_keygen(context, &m_key);
    }
    EVP_PKEY_CTX_free(context);
}

SigningKey::~SigningKey() {
    EVP_PKEY_free(m_key);
}

QString SigningKey::publicKey() const {
    unsigned char raw[32];
    size_t size = sizeof raw;
    if (!m_key || EVP_PKEY_get_raw_public_key(m_key, raw, &size) != 1) {
        return {};
    }
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(raw), int(size)).toBase64());
}

QByteArray SigningKey::signatureFile(const QByteArray &data) const {
    unsigned char signature[64];
    size_t size = sizeof signature;
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    const bool signedIt =
        m_key && context && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key) == 1 &&
        EVP_DigestSign(context, signature, &size, reinterpret_cast<const unsigned char *>(data.constData()),
                       size_t(data.size())) == 1;
    EVP_MD_CTX_free(context);
    return signedIt ? QByteArray(reinterpret_cast<const char *>(signature), int(size)).toBase64() + '\n' : QByteArray();
}

QByteArray UpdateServer::updater() {
    return QByteArrayLiteral("#!/bin/sh\npwd > marker.part && mv marker.part marker\n");
}

bool UpdateServer::serve(const SimServer &sim, const QString &path, const QByteArray &content,
                         const QString &contentType) {
    return sim.post(QStringLiteral("/_sim/files"),
                    QJsonObject{{QStringLiteral("path"), path},
                                {QStringLiteral("base64"), QString::fromLatin1(content.toBase64())},
                                {QStringLiteral("contentType"), contentType}});
}

bool UpdateServer::publish(const SimServer &sim, const SigningKey &key, const TestHome &home) {
    const QString path = QLatin1String(Path);
    home.writeConfig(QStringLiteral("Update"), QStringLiteral("Url"), sim.url(path));
    home.writeConfig(QStringLiteral("Update"), QStringLiteral("PublicKey"), key.publicKey());
    return serve(sim, path, updater()) &&
           serve(sim, path + QStringLiteral(".sig"), key.signatureFile(updater()), QStringLiteral("text/plain"));
}
