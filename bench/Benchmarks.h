#pragma once

#include <QString>

// The four benchmarks; each registers its client run and its baseline under
// "<benchmark>/client..." and "<benchmark>/baseline...".
namespace Benchmarks {

void registerInbound();
void registerChatPane();
void registerOnlineList();
void registerStartup();

// Work done in a process of its own (see ChildProcess); returns the exit code.
int chatMemoryChild(bool client, int &argc, char **argv);
int startupChild(bool client, int &argc, char **argv);

} // namespace Benchmarks
