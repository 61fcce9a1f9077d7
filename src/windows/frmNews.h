#pragma once

#include "windows/SideWindow.h"

#include <QString>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// "News": the server's news text, shown as received, except that a line too long to lay out
// quickly is shown cut (Text::cutForDisplay). Loading the window asks for it.
class frmNews : public SideWindow
{
    Q_OBJECT

public:
    frmNews(Session &session, Connection &connection, QWidget *owner);

    // The whole text replaces what the box held.
    void ShowNews(const QString &text);
    // The text as the box shows it: every line longer than Text::DisplayLimit cut, the other
    // lines and every line break as they are.
    static QString shownText(const QString &text);

    static constexpr int ClientWidth = 313;
    static constexpr int ClientHeight = 272;

private:
    // The controls, by their object names (the tests find them by those).
    QGroupBox *frmBorder = nullptr;
    QPlainTextEdit *rbNews = nullptr;
    QPushButton *btnClose = nullptr;

    void Form_Load();
    void btnClose_Click();
};
