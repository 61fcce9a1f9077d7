#pragma once

#include <QLabel>

// A one-line label of the board whose text shrinks to its place rather than being cut off: the
// installed face (or its stand-in) may run wider than the one the layout was made for, and the
// game's figures grow while it runs (five-digit research points). The label keeps its font; the
// smaller size is only what it paints with, down to 6 points.
class FittedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FittedLabel(const QString &text, QWidget *parent = nullptr);

    // The font the text is painted with: the label's own, or the largest smaller size that fits.
    QFont fittedFont() const;
    // The largest size of font, down to 6 points, in which text fits width.
    static QFont fit(QFont font, const QString &text, int width);
    // Gives the label font at once, and, when it is first polished (as it is shown), the largest
    // size of it in which the text of that moment fits the label's width. Measuring loads the
    // font's files, which a window built hidden does not need before it is shown.
    void setFontToFit(const QFont &font);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void fitFont();

    bool m_fitWhenPolished = false;
};
