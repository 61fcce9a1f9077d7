#include "windows/frmNews.h"

#include "session/Connection.h"
#include "session/Protocol.h"
#include "ui/Text.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <iterator>

frmNews::frmNews(Session &session, Connection &connection, QWidget *owner)
    : SideWindow(session, connection, owner)
{
    setObjectName(QStringLiteral("frmNews"));
    setWindowTitle(tr("News"));
    setClientSize(ClientWidth, ClientHeight);

    frmBorder = new QGroupBox(this);
    frmBorder->setObjectName(QStringLiteral("frmBorder"));
    frmBorder->setGeometry(8, 0, 297, 265);
    frmBorder->setAccessibleName(tr("News"));

    rbNews = new QPlainTextEdit(frmBorder);
    rbNews->setObjectName(QStringLiteral("rbNews"));
    rbNews->setGeometry(8, 16, 281, 209);
    rbNews->setAccessibleName(tr("News text"));
    rbNews->setReadOnly(true);
    rbNews->setUndoRedoEnabled(false);

    btnClose = new QPushButton(tr("Close"), frmBorder);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(224, 232, 65, 25);
    connect(btnClose, &QPushButton::clicked, this, &frmNews::btnClose_Click);

    Form_Load();
}

void frmNews::Form_Load()
{
    if (m_connection.loggedIn())
        m_connection.SendServerMessage(Protocol::build(Protocol::PlainRequest::News));
}

void frmNews::ShowNews(const QString &text)
{
    rbNews->setPlainText(shownText(text));
}

QString frmNews::shownText(const QString &text)
{
    if (!Text::needsCut(text))
        return text;
    // Where the box starts a new paragraph. A line separator (U+2028) breaks the line but not the
    // paragraph, which is laid out as one: it counts as part of the line.
    static constexpr char16_t LineEnds[] = {u'\n', u'\r', QChar::ParagraphSeparator, 0xfdd0, 0xfdd1};
    constexpr int Kinds = int(std::size(LineEnds));
    const QStringView all(text);
    // The next place of each kind of line end, searched again only once passed, so that the
    // whole text is searched once for each kind.
    qsizetype next[Kinds];
    for (int k = 0; k < Kinds; ++k)
        next[k] = -2;
    auto lineEnd = [&](qsizetype from) {
        qsizetype end = all.size();
        for (int k = 0; k < Kinds; ++k) {
            if (next[k] != -1 && next[k] < from)
                next[k] = all.indexOf(QChar(LineEnds[k]), from);
            if (next[k] >= 0 && next[k] < end)
                end = next[k];
        }
        return end;
    };
    QString shown;
    qsizetype kept = 0; // all before this is in shown, or still to be taken whole
    for (qsizetype start = 0; start <= all.size();) {
        const qsizetype end = lineEnd(start);
        if (end - start > Text::DisplayLimit) {
            if (shown.isNull())
                shown.reserve(2 * Text::DisplayLimit);
            shown.append(all.sliced(kept, start - kept));
            // The cut only looks at what it keeps and the character after it.
            shown.append(Text::cutForDisplay(all.sliced(start, Text::DisplayLimit + 1).toString()));
            kept = end;
        }
        start = end + 1;
    }
    if (shown.isNull())
        return text;
    shown.append(all.sliced(kept));
    return shown;
}

void frmNews::btnClose_Click()
{
    close();
}
