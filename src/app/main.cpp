#include "app/ClientProgram.h"
#include "app/CommandLine.h"
#include "app/FontConfigWarmUp.h"
#include "app/Translations.h"
#include "lobby/SingleInstance.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    // Before anything else, and without a display: --help, --version and a command line that
    // is refused end here.
    const CommandLine::Outcome command = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (command.action != CommandLine::Action::Run)
        return CommandLine::answer(command);

    FontConfigWarmUp fonts; // reads the font configuration while the application object starts
    SingleInstance::Claim instance; // and takes the single-instance lock (a write to the disk)
    QApplication app(argc, argv);
    ClientProgram::setUpApplication();
    Translations::install(QLocale::system(), Translations::folder());
    fonts.wait();

    ClientProgram program;
    program.setServer(command.server);
    if (!program.start(&instance))
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}
