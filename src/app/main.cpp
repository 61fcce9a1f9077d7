#include "lobby/frmMain.h"
#include "session/Session.h"
#include "ui/Fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brisklore"));
    Fonts::installSubstitutes();

    Session session;
    frmMain main(session);
    if (!main.Form_Load())
        return 0;
    main.show();
    return app.exec();
}
