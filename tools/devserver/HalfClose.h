#pragma once

#include <QtGlobal>

// The platform layer for ending a TCP connection in two steps: the server stops sending (the peer
// reads everything sent so far, then the end of the stream) and closes only when the peer has
// gone too. Closing both ways while the peer is still sending would make the system reset the
// connection, and a reset can throw away the last lines the peer has not read yet.
namespace HalfClose {

// Stops sending on the connected socket; false when the system refuses.
bool stopSending(qintptr socketDescriptor);

} // namespace HalfClose
