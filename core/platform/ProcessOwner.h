#pragma once

#include <QString>

// Who holds a claim or lock in a shared database: "run-id host pid N machine M". A holder that ran
// on this computer and whose process is gone let go by crashing.
namespace ProcessOwner {

// A new owner text for this process; each call gives another run id.
QString make();
QString host(const QString &owner);
// True only when the owner ran on this computer and its process is known to be gone.
bool isGoneHere(const QString &owner);

} // namespace ProcessOwner
