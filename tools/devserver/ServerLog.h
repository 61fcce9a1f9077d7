#pragma once

#include <QLoggingCategory>

// What the server tells its operator on the console: start, log-ins, drops. Never a password.
Q_DECLARE_LOGGING_CATEGORY(lcServer)
