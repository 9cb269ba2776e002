#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

class AppContext;

// What every target needs once per process: a quiet Qt application, and a scratch folder on which
// the outside input is written when the code under test reads files.
namespace FuzzSupport {

void start();
// Writes the input to a file of that name in the scratch folder and answers its path.
QString writeInput(const uint8_t *data, size_t size, const QString &name);
// A program folder on the scratch folder whose local database is open with its schema; opened on
// the first call, so every input finds the same empty tables.
AppContext &context();

} // namespace FuzzSupport
