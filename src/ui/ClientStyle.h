#pragma once

#include <QProxyStyle>

// The client's look on top of the platform's style. Where the platform has no icons of its own
// for the message boxes (desktops other than Windows and macOS whose icon theme lacks them fall
// back to the toolkit's small bitmaps, blurred on a high-density screen), the boxes get the
// client's scalable icons, and their buttons show text alone, as they do on Windows.
class ClientStyle : public QProxyStyle
{
    Q_OBJECT

public:
    ClientStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    // The client's icon for a message box icon, null for the others.
    static QIcon messageIcon(StandardPixmap standardIcon);
};
