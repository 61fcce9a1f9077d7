#include "app/ClientProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ClientProgram::setUpApplication();

    ClientProgram program;
    if (!program.start())
        return 0;
    const int code = app.exec();
    program.finish();
    return code;
}
