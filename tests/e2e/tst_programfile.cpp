// The Windows program file itself: the icon that Explorer, the taskbar and shortcuts show (the
// program's own picture at each size it holds, as the build rendered it) and the version
// resource (1.6), read the way Windows reads them.

#include "support/TestMain.h"

#include <QImage>
#include <QTest>

#include <qt_windows.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Program = QStringLiteral(PROGRAM_FILE);

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// Whether two pictures show the same pixels, to within the rounding of premultiplied alpha.
bool samePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int row = 0; row < x.height(); ++row) {
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row);
            const QRgb q = y.pixel(column, row);
            if (qAbs(qRed(p) - qRed(q)) > 1 || qAbs(qGreen(p) - qGreen(q)) > 1 || qAbs(qBlue(p) - qBlue(q)) > 1
                || qAbs(qAlpha(p) - qAlpha(q)) > 1)
                return false;
        }
    }
    return true;
}

} // namespace

class tst_ProgramFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void versionResource();
    void iconOfTheProgram_data();
    void iconOfTheProgram();
};

void tst_ProgramFile::versionResource()
{
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide(Program), &handle);
    QVERIFY2(size > 0, "the program has no version resource");
    std::vector<char> data(size);
    QVERIFY(GetFileVersionInfoW(wide(Program), 0, size, data.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    QVERIFY(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    QCOMPARE(fixed->dwSignature, DWORD(0xFEEF04BD));
    QCOMPARE(HIWORD(fixed->dwFileVersionMS), WORD(1));
    QCOMPARE(LOWORD(fixed->dwFileVersionMS), WORD(6));
    QCOMPARE(HIWORD(fixed->dwProductVersionMS), WORD(BRISKLORE_VERSION_MAJOR));
    QCOMPARE(LOWORD(fixed->dwProductVersionMS), WORD(BRISKLORE_VERSION_MINOR));
    QCOMPARE(fixed->dwFileType, DWORD(VFT_APP));

    // The texts Explorer shows on the program's Details page, in the language the file names.
    struct Translation
    {
        WORD language;
        WORD codePage;
    } *translations = nullptr;
    QVERIFY(VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations), &length));
    QVERIFY(length >= sizeof(Translation));
    const QString block = u"\\StringFileInfo\\%1%2\\"_s.arg(uint(translations->language), 4, 16, QChar(u'0'))
                              .arg(uint(translations->codePage), 4, 16, QChar(u'0'));
    const QList<std::pair<QString, QString>> expected = {
        {u"ProductName"_s, u"Brisklore"_s},
        {u"FileDescription"_s, u"Brisklore"_s},
        {u"ProductVersion"_s, u"1.6"_s},
        {u"FileVersion"_s, u"1.6"_s},
        {u"OriginalFilename"_s, u"Brisklore.exe"_s},
    };
    for (const auto &[name, value] : expected) {
        wchar_t *text = nullptr;
        QVERIFY2(VerQueryValueW(data.data(), wide(block + name), reinterpret_cast<void **>(&text), &length), qPrintable(name));
        QCOMPARE(QString::fromWCharArray(text), value);
    }
}

void tst_ProgramFile::iconOfTheProgram_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {16, 24, 32, 48, 64, 256})
        QTest::addRow("%d", size) << size;
}

void tst_ProgramFile::iconOfTheProgram()
{
    QFETCH(int, size);
    // The program's first icon, which the shell shows, drawn at this size from the size the file holds.
    QCOMPARE(ExtractIconExW(wide(Program), -1, nullptr, nullptr, 0), UINT(1));
    HICON icon = nullptr;
    QCOMPARE(PrivateExtractIconsW(wide(Program), 0, size, size, &icon, nullptr, 1, 0), UINT(1));
    QVERIFY(icon);
    const QImage shown = QImage::fromHICON(icon);
    DestroyIcon(icon);
    QCOMPARE(shown.size(), QSize(size, size));
    const QImage painted(QStringLiteral(BRISKLORE_ICON_DIR "/%1.png").arg(size));
    QVERIFY(!painted.isNull());
    QVERIFY2(samePicture(shown, painted), "the program's icon is not the client's own");
}

BRISKLORE_TEST_MAIN(tst_ProgramFile)
#include "tst_programfile.moc"
