#pragma once

#include <QByteArray>

// Detached Ed25519 signatures of downloaded files, checked through OpenSSL.
namespace UpdateSignature {

// The raw 64-byte signature of a signature file: the base64 of those bytes, blanks and line ends
// around it allowed. False when the file holds anything else.
bool decode(const QByteArray &file, QByteArray *signature);

// The signature is the key's (raw 32 bytes) over exactly these bytes.
bool verify(const QByteArray &publicKey, const QByteArray &data, const QByteArray &signature);

} // namespace UpdateSignature
