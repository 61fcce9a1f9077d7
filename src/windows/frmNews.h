#pragma once

#include "windows/SideWindow.h"

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// "News": the server's news text, shown exactly as received. Loading the window asks for it.
class frmNews : public SideWindow
{
    Q_OBJECT

public:
    frmNews(Session &session, Connection &connection, QWidget *owner);

    // The whole text replaces what the box held.
    void ShowNews(const QString &text);

    static constexpr int ClientWidth = 313;
    static constexpr int ClientHeight = 272;

    QGroupBox *frmBorder = nullptr;
    QPlainTextEdit *rbNews = nullptr;
    QPushButton *btnClose = nullptr;

private:
    void Form_Load();
    void btnClose_Click();
};
