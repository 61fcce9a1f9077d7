#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class WebLinks;

// Help > About Brisklore: the client's version, the Qt it runs on, its licence and its home
// page. Modeless, at most one, owned by the main window; it deletes itself when closed. The home
// page opens through the same web links as the Help menu's items, with their messages.
class AboutBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr char Title[] = QT_TR_NOOP("About Brisklore");
    // The licence the client is distributed under (the LICENSE file).
    static constexpr char16_t Licence[] = u"MIT License";

    AboutBox(const QString &homepage, const WebLinks &links, QWidget *parent);

    // The texts as shown, without markup.
    static QString versionText();
    static QString qtText();
    static QString licenceText();
};
