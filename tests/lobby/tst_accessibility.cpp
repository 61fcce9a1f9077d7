// What a screen reader finds in the client's windows, read from the accessibility tree as an
// assistive tool would walk it: every control has a name, the topic tiles tell their branch,
// level and lit state, the online list's entries their name and level, and the game clock and
// research points read as shown.
#include "support/TestMain.h"
#include "support/ClientFixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every interface below root, depth first.
void walk(QAccessibleInterface *root, QList<QAccessibleInterface *> &out)
{
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface *child = root->child(i);
        if (!child)
            continue;
        out.append(child);
        walk(child, out);
    }
}

QList<QAccessibleInterface *> tree(QWidget *window)
{
    QList<QAccessibleInterface *> all;
    walk(QAccessible::queryAccessibleInterface(window), all);
    return all;
}

// The interface of the control named objectName, found by walking the tree.
QAccessibleInterface *find(QWidget *window, const QString &objectName)
{
    for (QAccessibleInterface *node : tree(window)) {
        if (node->object() && node->object()->objectName() == objectName)
            return node;
    }
    return nullptr;
}

QString name(QAccessibleInterface *node)
{
    return node ? node->text(QAccessible::Name) : u"(not in the tree)"_s;
}

QString description(QAccessibleInterface *node)
{
    return node ? node->text(QAccessible::Description) : u"(not in the tree)"_s;
}

// The controls of a window without a name of their own: every widget the client names (its
// object name) is a control of the window. A caption that labels the control (the relation
// screen readers on Linux read for combo boxes, whose name is their text there) names it too;
// the frame around it does not, although the toolkit offers it as a label as well. A
// name that is only the title of the frame around the control, or a field's own content, does
// not tell one field from the next.
QStringList unnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QAccessibleInterface *node : tree(window)) {
        QObject *object = node->object();
        if (!object || !object->isWidgetType() || object->objectName().isEmpty()
            || object->objectName().startsWith(u"qt_"_s))
            continue;
        QString label;
        for (const auto &relation : node->relations(QAccessible::Label)) {
            if (qobject_cast<QLabel *>(relation.first->object()))
                label += relation.first->text(QAccessible::Name).trimmed();
        }
        if (!label.isEmpty())
            continue;
        const QString text = node->text(QAccessible::Name).trimmed();
        const auto *frame = qobject_cast<const QGroupBox *>(static_cast<QWidget *>(object)->parentWidget());
        const bool field = node->role() == QAccessible::EditableText || node->role() == QAccessible::ComboBox;
        if (text.isEmpty() || (frame && text == frame->title().trimmed())
            || (field && text == node->text(QAccessible::Value).trimmed()))
            unnamed << object->objectName() + u" ("_s + text + u')';
    }
    return unnamed;
}

} // namespace

class tst_Accessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyControlHasAName_data();
    void everyControlHasAName();
    void topicTilesTellBranchLevelAndLight();
    void goldenKnowledge();
    void onlineEntriesTellNameAndLevel();
    void clockAndPointsReadAsShown();
};

void tst_Accessibility::everyControlHasAName_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << u"frmMain"_s;
    QTest::newRow("login window") << u"frmLogin"_s;
    QTest::newRow("statistics window") << u"frmStats"_s;
    QTest::newRow("news window") << u"frmNews"_s;
    QTest::newRow("tournament window, with its Admin tab") << u"frmTournament"_s;
    QTest::newRow("splash window") << u"frmSplash"_s;
}

void tst_Accessibility::everyControlHasAName()
{
    QFETCH(QString, window);

    ClientFixture f;
    QVERIFY(f.logIn(u"Ann"_s, 95));
    QWidget *shown = f.showWindow(window);
    QVERIFY(shown);
    QVERIFY(!tree(shown).isEmpty());
    const QStringList unnamed = unnamedControls(shown);
    QVERIFY2(unnamed.isEmpty(), qPrintable(u"without a name: "_s + unnamed.join(u", "_s)));
}

void tst_Accessibility::topicTilesTellBranchLevelAndLight()
{
    ClientFixture f;
    f.window.show();
    const char *rows[4][2] = {{"Military", "Military"}, {"Industry", "Industry"}, {"Pop", "Population"}, {"Defense", "Defense"}};
    auto states = [&](int row) {
        QString lit;
        for (int k = 1; k <= 4; ++k) {
            QAccessibleInterface *tile = find(&f.window, QLatin1String(rows[row][0]) + QString::number(k));
            lit += description(tile) == u"Lit"_s ? u'#' : description(tile) == u"Not lit"_s ? u'.' : u'?';
        }
        return lit;
    };
    for (int row = 0; row < 4; ++row) {
        for (int k = 1; k <= 4; ++k) {
            QAccessibleInterface *tile = find(&f.window, QLatin1String(rows[row][0]) + QString::number(k));
            QVERIFY2(tile, rows[row][0]);
            QCOMPARE(name(tile), QLatin1String(rows[row][1]) + u" level "_s + QString::number(k));
            QCOMPARE(tile->role(), QAccessible::Button);
            QVERIFY(tile->state().focusable);
            QVERIFY(tile->state().hasPopup);
        }
        QCOMPARE(states(row), u"...."_s);
    }

    f.window.LightBranch(2, 3);
    f.window.LightBranch(4, 1);
    QCOMPARE(states(0), u"...."_s);
    QCOMPARE(states(1), u"###."_s);
    QCOMPARE(states(3), u"#..."_s);
    f.window.LightBranch(2, 1);
    QCOMPARE(states(1), u"#..."_s);
    f.window.ResetLights();
    for (int row = 0; row < 4; ++row)
        QCOMPARE(states(row), u"...."_s);
}

// Golden Knowledge says what it is and what it takes; a screen reader's "show menu" opens the
// research pop-up for it, as the Menu key does.
void tst_Accessibility::goldenKnowledge()
{
    ClientFixture f;
    f.window.show();
    QAccessibleInterface *gold = find(&f.window, u"GoldKnow"_s);
    QCOMPARE(name(gold), u"Golden Knowledge"_s);
    QCOMPARE(description(gold), u"Research any 2-Level 4 Topics and research Golden Knowledge to Win!"_s);
    QAccessibleActionInterface *actions = gold->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    auto *menu = f.window.findChild<QMenu *>(u"mPopMenu"_s);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.selectedTopic(), u"5/5"_s);
    menu->hide();
}

void tst_Accessibility::onlineEntriesTellNameAndLevel()
{
    ClientFixture f;
    QVERIFY(f.logIn());
    f.window.show();
    QVERIFY(f.deliver(u"[onl]"_s, u"Ann|1|10|0#Bob|2|3|1"_s));
    QAccessibleInterface *list = find(&f.window, u"lstOnline"_s);
    QCOMPARE(name(list), u"Players online"_s);
    QStringList cells;
    QList<QAccessibleInterface *> parts;
    walk(list, parts);
    for (QAccessibleInterface *part : parts) {
        if (part->role() == QAccessible::TreeItem)
            cells << part->text(QAccessible::Name);
    }
    QCOMPARE(cells, (QStringList{u"Ann, level 10"_s, u"level 10"_s, u"Bob, level 3"_s, u"level 3"_s}));
}

// The labels' names are their texts, whatever the game has made of them.
void tst_Accessibility::clockAndPointsReadAsShown()
{
    ClientFixture f;
    f.window.show();
    QAccessibleInterface *clock = find(&f.window, u"TickTime"_s);
    QAccessibleInterface *points = find(&f.window, u"Research"_s);
    QCOMPARE(name(clock), u"Tick Time - 0:00"_s);
    QCOMPARE(name(points), u"Research Points: 0"_s);
    QVERIFY(!description(clock).isEmpty());
    QVERIFY(!description(points).isEmpty());

    f.window.ShowResearchPoints(250);
    QCOMPARE(name(points), u"Research Points: 250"_s);
    f.window.StartGameClock(90);
    QTRY_COMPARE(name(clock), u"Tick Time - 1:29"_s);
}

BRISKLORE_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
