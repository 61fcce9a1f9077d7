#include "app/ClientProgram.h"
#include "app/FontConfigWarmUp.h"

#include <QApplication>

int main(int argc, char **argv)
{
    FontConfigWarmUp fonts; // reads the font configuration while the application object starts
    QApplication app(argc, argv);
    ClientProgram::setUpApplication();
    fonts.wait();

    ClientProgram program;
    if (!program.start())
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}
