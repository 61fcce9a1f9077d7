#pragma once

#include <QtGlobal>

// Memory figures of the running process, behind the one place that knows the platform.
namespace ProcessMemory {

// Resident memory now, in bytes; -1 where the platform does not tell.
qint64 residentBytes();

} // namespace ProcessMemory
