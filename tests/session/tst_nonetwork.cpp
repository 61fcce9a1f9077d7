// The program without its network module (missing beside it and from the library paths): it runs,
// and an attempt to connect says why it cannot get through instead of only timing out.

#include "session/Connection.h"
#include "session/Dispatcher.h"
#include "session/Session.h"
#include "support/RecordingView.h"
#include "support/TestMain.h"

#include <QTest>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

class NoNetworkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void attemptSaysTheModuleIsMissing()
    {
        // The module is loaded with the first socket: from here on it is looked for nowhere.
        QCoreApplication::setLibraryPaths({});
        Session session;
        session.UserName = u"Ann"_s;
        RecordingView view;
        Dispatcher dispatcher(session, view);
        Connection connection(session, view, dispatcher);

        connection.Start();
        QCOMPARE(view.calls.mid(view.calls.indexOf(u"chat 3 Connecting as Ann..."_s)),
                 (QStringList{u"chat 3 Connecting as Ann..."_s, u"chat 3 "_s + QString::fromUtf16(Connection::NoNetworkModule)}));
        QVERIFY(connection.wsClient() == nullptr);
        QVERIFY(connection.tmrConnect()->isActive()); // the attempt ends with the time-out
        connection.SendServerMessage("[dis]\0"_ba);     // nothing to send it on, and no harm done
        QVERIFY(!connection.loggedIn());
    }
};

BRISKLORE_TEST_MAIN(NoNetworkTest)
#include "tst_nonetwork.moc"
