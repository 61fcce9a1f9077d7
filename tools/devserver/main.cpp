// brisklore-devserver: a local game server to run the client against during development and
// for demonstrations. Not the production server.

#include "devserver/DevServer.h"
#include "devserver/ServerOptions.h"
#include "devserver/ShutdownSignal.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

QString endpoint(const QHostAddress &address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? u'[' + address.toString() + u']'
                                                                             : address.toString();
    return host + u':' + QString::number(port);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt's own event dispatcher: GLib's walks a list of every socket each time one starts or
    // stops waiting to write, which a full room does hundreds of times per chat line.
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    // The log goes to standard error. On Windows Qt sends it to the debugger instead whenever the
    // program has no console window of its own, as when another program starts it with its
    // output in a pipe.
    if (!qEnvironmentVariableIsSet("QT_FORCE_STDERR_LOGGING"))
        qputenv("QT_FORCE_STDERR_LOGGING", "1");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"brisklore-devserver"_s);
    QCoreApplication::setApplicationVersion(QString::number(BRISKLORE_VERSION_MAJOR) + u'.'
                                            + QString::number(BRISKLORE_VERSION_MINOR));
    qSetMessagePattern(u"%{time hh:mm:ss} %{message}"_s);

    QTextStream out(stdout);
    QTextStream err(stderr);
    ServerOptions options;
    QString text;
    switch (ServerOptions::parse(QCoreApplication::arguments(), options, text)) {
    case ServerOptions::Outcome::Help:
    case ServerOptions::Outcome::Version:
        out << text << Qt::endl;
        return 0;
    case ServerOptions::Outcome::Error:
        err << text << Qt::endl << u"Try --help."_s << Qt::endl;
        return 2;
    case ServerOptions::Outcome::Run:
        break;
    }

    DevServer server(options);
    QString error;
    if (!server.listen(error)) {
        err << u"Cannot listen on %1: %2"_s.arg(endpoint(options.address, options.port), error) << Qt::endl;
        return 1;
    }

    ShutdownSignal shutdownSignal;
    bool stopping = false;
    QObject::connect(&shutdownSignal, &ShutdownSignal::received, &server, [&] {
        if (stopping) {
            QCoreApplication::exit(1); // asked twice: do not wait any longer
            return;
        }
        stopping = true;
        out << u"Stopping..."_s << Qt::endl;
        server.shutdown();
    });
    QObject::connect(&server, &DevServer::stopped, &app, &QCoreApplication::quit);

    // The one line a script or test waits for; with --port 0 it tells the port that was chosen.
    out << u"brisklore-devserver listening on "_s << endpoint(server.address(), server.port()) << Qt::endl;
    const int status = app.exec();
    out << u"brisklore-devserver stopped"_s << Qt::endl;
    return status;
}
