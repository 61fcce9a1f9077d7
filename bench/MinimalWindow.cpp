// The start-up benchmark's baseline: the least a Qt Widgets program does to put a main window on
// the screen. An empty QMainWindow of the client's size, shown, and the event loop.

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(602, 530);
    window.show();
    return app.exec();
}
