/*
 * Defines the server's log category; debug messages are off by default.
 */
#include "devserver/ServerLog.h"

Q_LOGGING_CATEGORY(lcServer, "brisklore.devserver", QtInfoMsg)
