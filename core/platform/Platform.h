#pragma once

#include <QString>

// What only the operating system can answer: process checks and owner-only files. Everything
// POSIX-specific of the core stays in here.
namespace Platform {

// False only when the process is known to be gone; a process we may not signal still runs.
bool isProcessRunning(qint64 pid);

// Creates the folder and any missing parents; the folders it creates are readable by their owner
// only. A folder that exists keeps its mode.
bool makeOwnerOnlyPath(const QString &dir);

// Creates an empty file readable by its owner only, unless the file exists.
bool createOwnerOnlyFile(const QString &path);

// This computer, as a text that stays the same between runs and differs between computers that
// share a database; empty when the system offers none.
QString machineId();

// The process runs as the system's super user (root), where the web engine's sandbox cannot start.
bool isSuperUser();

} // namespace Platform
