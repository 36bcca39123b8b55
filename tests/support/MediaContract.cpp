/*
 * Takes one media device through a fixed sequence of open, play, pause, stop, seek, running to the
 * end and close, checking mode and position after the steps. The case supplies the device, the
 * file, its expected length and the way to let time pass, so different devices can be held to the
 * same rules. Each stage starts from the state the previous one left, so their order matters.
 */
#include "MediaContract.h"

#include <QTest>

#include <cmath>

namespace contract {

namespace {

void Body(const MediaCase& c) {
    std::unique_ptr<platform::MediaDevice> device = c.make();
    QVERIFY(device);
    QVERIFY2(device->open(c.file), qPrintable(device->errorText()));
    QCOMPARE(device->length(), c.length); // known at once after the open
    QCOMPARE(device->mode(), QString("stopped"));
    QCOMPARE(device->position(), 0.0);

    device->play();
    QCOMPARE(device->mode(), QString("playing"));
    c.letPlay(500);
    const double played = device->position();
    QVERIFY2(played > 0 && played < c.length, qPrintable(QString::number(played)));

    device->pause();
    QCOMPARE(device->mode(), QString("paused"));
    const double paused = device->position();
    // The device may move on between reading `played` and the pause, so only going backwards is
    // wrong; once paused, the position must not change at all.
    QVERIFY(paused >= played);
    c.letPlay(300);
    QCOMPARE(device->position(), paused);

    device->play();
    c.letPlay(400);
    QVERIFY(device->position() > paused);
    device->stop();
    QCOMPARE(device->mode(), QString("stopped"));
    const double stopped = device->position();
    c.letPlay(300);
    QCOMPARE(device->position(), stopped); // a stop keeps the place; the control rewinds

    // Rounded to a whole unit because the position is compared exactly after the seek.
    const double middle = std::round(c.length / 2);
    QVERIFY(device->seek(middle));
    QCOMPARE(device->position(), middle);
    QCOMPARE(device->mode(), QString("stopped"));
    QVERIFY(!device->seek(-1));
    QVERIFY(!device->seek(c.length + 1));
    // A refused seek, before the start or past the end, leaves the position alone.
    QCOMPARE(device->position(), middle);

    // To the end: it stops there, at exactly the length, and a play there stays.
    QVERIFY(device->seek(std::round(c.length - 0.4 * c.unitsPerSecond)));
    device->play();
    // Playback starts 0.4 seconds before the end; the limit of 40 rounds keeps a device that never
    // stops from hanging the test.
    for (int i = 0; i < 40 && device->mode() == QLatin1String("playing"); ++i) {
        QVERIFY(device->position() <= c.length);
        c.letPlay(100);
    }
    QCOMPARE(device->mode(), QString("stopped"));
    QCOMPARE(device->position(), c.length);
    device->play();
    c.letPlay(100);
    QCOMPARE(device->mode(), QString("stopped"));
    QCOMPARE(device->position(), c.length);

    // Playing while sought: the seek stops it.
    QVERIFY(device->seek(0));
    device->play();
    c.letPlay(100);
    QVERIFY(device->seek(middle));
    QCOMPARE(device->mode(), QString("stopped"));

    device->close();
    QCOMPARE(device->length(), 0.0);
    QCOMPARE(device->position(), 0.0);
    QCOMPARE(device->mode(), QString("not ready"));
    // Closing twice and playing a closed device must both leave it "not ready".
    device->close();
    device->play();
    QCOMPARE(device->mode(), QString("not ready"));
}

} // namespace

void RunMediaContract(const MediaCase& c) {
    // A failed check returns from Body() only, and the device is released there.
    Body(c);
}

} // namespace contract
