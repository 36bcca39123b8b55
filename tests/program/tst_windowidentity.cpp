// The real program's window tells the desktop who it is: the class name melotrix (which the
// desktop entry's StartupWMClass names) and the program icon, so task bars and window lists
// show the icon and match the window with the menu entry.

#include "Harness.h"
#include "Program.h"

#include <QImage>
#include <QtTest>
#include <csignal>

namespace {

QByteArray Property(const QString& window, const QStringList& arguments) {
    QProcess xprop;
    xprop.start("xprop", QStringList{"-id", window} + arguments);
    xprop.waitForFinished(10000);
    return xprop.readAllStandardOutput();
}

// _NET_WM_ICON as numbers: width, height, then width x height ARGB pixels, per picture.
QList<QImage> WindowIcons(const QString& window) {
    const QByteArray text =
        Property(window, {"-notype", "-f", "_NET_WM_ICON", "32c", " = $0+", "_NET_WM_ICON"});
    const qsizetype equals = text.indexOf('=');
    if (equals < 0) return {};
    QList<quint32> values;
    for (const QByteArray& item : text.mid(equals + 1).split(','))
        values.append(item.trimmed().toUInt());
    QList<QImage> icons;
    qsizetype at = 0;
    while (at + 2 <= values.size()) {
        const int width = int(values[at]), height = int(values[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype(width) * height > values.size()) break;
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, values[at++]);
        icons.append(image);
    }
    return icons;
}

// The same picture, allowing for the rounding of a premultiplied copy on the way.
bool SamePicture(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            if (std::abs(p.alpha() - q.alpha()) > 1) return false;
            if (p.alpha() < 32) continue;
            if (std::abs(p.red() - q.red()) > 4 || std::abs(p.green() - q.green()) > 4 ||
                std::abs(p.blue() - q.blue()) > 4)
                return false;
        }
    return true;
}

} // namespace

class TestWindowIdentity : public QObject {
    Q_OBJECT
private slots:
    void classAndIcon() {
        HARNESS_REQUIRE("DISPLAY");
        harness::Program program;
        QVERIFY2(program.start(), qPrintable(program.error()));

        const QByteArray wmClass = Property(program.windowId(), {"WM_CLASS"});
        QVERIFY2(wmClass.contains("= \"melotrix\", \"melotrix\""), wmClass.constData());

        const QList<QImage> icons = WindowIcons(program.windowId());
        QList<int> sizes;
        for (const QImage& icon : icons)
            sizes.append(icon.width());
        for (const int size : {16, 32, 48, 64}) {
            QVERIFY2(sizes.contains(size), qPrintable(QString("no %1 px icon").arg(size)));
            const QImage drawn =
                QImage(QString(MELOTRIX_SOURCE_DIR "/resources/icons/melotrix-%1.png").arg(size))
                    .convertToFormat(QImage::Format_ARGB32);
            QVERIFY2(SamePicture(icons[sizes.indexOf(size)], drawn),
                     qPrintable(QString("the %1 px icon is another picture").arg(size)));
        }
        QVERIFY(program.stop(SIGTERM));
    }
};

QTEST_GUILESS_MAIN(TestWindowIdentity)
#include "tst_windowidentity.moc"
