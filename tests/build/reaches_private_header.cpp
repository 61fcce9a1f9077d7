// A header the lobby keeps to itself, from a target that links the lobby.
#include "lobby/SendBox.h"
