#include "app/ClientProgram.h"
#include "app/FontConfigWarmUp.h"
#include "lobby/SingleInstance.h"

#include <QApplication>

int main(int argc, char **argv)
{
    FontConfigWarmUp fonts; // reads the font configuration while the application object starts
    SingleInstance::Claim instance; // and takes the single-instance lock (a write to the disk)
    QApplication app(argc, argv);
    ClientProgram::setUpApplication();
    fonts.wait();

    ClientProgram program;
    if (!program.start(&instance))
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}
