#include "board/TopicTile.h"

#include "board/TopicArt.h"
#include "ui/ContextKeys.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// What a screen reader is told of a tile: a button with a pop-up, whose "show menu" action opens
// the same pop-up as the keyboard.
class TopicTileAccessible : public QAccessibleWidget
{
public:
    explicit TopicTileAccessible(TopicTile *tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.hasPopup = true;
        // One tile at a time is in the Tab chain; the arrow keys reach all of them.
        s.focusable = true;
        return s;
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == showMenuAction())
            static_cast<TopicTile *>(widget())->requestPopup();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *topicTileAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("TopicTile") && object && object->isWidgetType())
        return new TopicTileAccessible(static_cast<TopicTile *>(object));
    return nullptr;
}

} // namespace

TopicTile::TopicTile(qint16 branch, qint16 level, const QColor &colour, QWidget *parent)
    : QWidget(parent), m_branch(branch), m_level(level), m_colour(colour)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(topicTileAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_NoSystemBackground);
}

void TopicTile::setLit(bool lit)
{
    m_lit = lit;
    setAccessibleDescription(lit ? tr("Lit") : tr("Not lit"));
}

void TopicTile::requestPopup()
{
    // Below the middle of the tile, which stays in view.
    Q_EMIT PopupRequested(mapToGlobal(QPoint(width() / 2, height())));
}

void TopicTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TopicArt::paint(painter, rect(), m_branch, m_level, m_colour);
    if (hasFocus()) {
        QPen pen(Qt::white, 2.0, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setDashPattern({2.0, 1.5});
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1.0, 1.0, -1.0, -1.0));
    }
}

void TopicTile::mousePressEvent(QMouseEvent *event)
{
    // Taken, so that the release comes back to this tile.
    event->accept();
}

void TopicTile::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT MouseUp(event->button(), event->globalPosition().toPoint());
}

void TopicTile::keyPressEvent(QKeyEvent *event)
{
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter || ContextKeys::opensPopup(event)) {
        event->accept();
        requestPopup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TopicTile::contextMenuEvent(QContextMenuEvent *event)
{
    // The mouse's release is the whole interaction: no context menu on the press as well. The
    // keyboard's request (Shift+F10 on Windows) opens the pop-up as the context keys do.
    event->accept();
    if (ContextKeys::opensPopup(event))
        requestPopup();
}
