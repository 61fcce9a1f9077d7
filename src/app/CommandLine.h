#pragma once

#include <QString>
#include <QStringList>

// The client's command line. The options and their texts live in Options, the one table that
// --help prints and that the manual page is to be made from. Parsing needs no application object
// and no display, so that --help, --version and a refused command line work without a desktop.
namespace CommandLine {

struct OptionText
{
    const char16_t *shortName; // a single letter, or empty
    const char16_t *longName;
    const char16_t *valueName; // empty for an option without a value
    const char16_t *description;
};

// The options, in the order --help lists them. "%1" in a description stands for the built-in
// game server address.
inline constexpr OptionText Options[] = {
    {u"h", u"help", u"", u"Show this help and exit."},
    {u"v", u"version", u"", u"Show the version and exit."},
    {u"", u"server", u"HOST",
     u"Connect to the game server at HOST (a host name or an IP address) on port 7678, instead of the "
     u"built-in address %1. Every log-in of this run goes there."},
    {u"", u"session", u"ID",
     u"Used by the desktop's session manager when it restarts the client; the client starts as usual."},
};

inline constexpr char16_t Summary[] = u"Desktop client of Brisklore, an online multiplayer research-race game.";

// What a command line asks for.
enum class Action { Run, Help, Version, Refuse };

// Exit codes: a command line that is refused ends the program with RefusedExitCode.
inline constexpr int RefusedExitCode = 2;

struct Outcome
{
    Action action = Action::Run;
    QString server;  // Run: the game server's host for this run; empty for the built-in address
    QString message; // Refuse: what is wrong, as one sentence
};

// The program's arguments as the system gave them (on Windows the wide command line, so that
// any character of a host name survives). arguments[0] is the program.
QStringList arguments(int argc, char **argv);

Outcome parse(const QStringList &arguments);

// The texts printed for --help, for --version and for a refused command line.
QString helpText();
QString versionText();
QString refusalText(const Outcome &outcome);

// Prints what the outcome asks for (help, version or refusal) and gives the exit code. The text
// goes to the standard output (help, version) or error (refusal); on Windows, where a windowed
// program has no console, it is shown in a message box unless that output was redirected to a
// file or a pipe.
int answer(const Outcome &outcome);

} // namespace CommandLine
