// The auto-repeat rule: sequences of presses and releases with their X timestamps and
// repeat flags, and what each one is; then the gate on a widget's events, whose releases
// are decided once the queued events were seen.

#include "platform/input/KeyRepeat.h"

#include <QKeyEvent>
#include <QTest>

#include <memory>
#include <vector>

using platform::KeyRepeat;
using platform::KeyRepeatGate;

namespace {
// One step: "p" press, "r" release, "s" settle (the queue behind a release was seen),
// "g" let go of every key (a menu opens); then the key, the timestamp and "a" for the
// auto-repeat flag. What each step gave is written the same way: "Down", "Repeat", "Muted",
// "Up", "Deferred", "Ignored", "UpFirst+Down", "Stands", "Taken back", "Let go <keys>".
QString Run(KeyRepeat& rule, const QString& step) {
    const QStringList f = step.split(' ');
    const int key = f.value(1).toInt();
    const quint64 time = f.value(2).toULongLong();
    const bool flag = f.value(3) == "a";
    if (f[0] == "p") {
        const KeyRepeat::PressResult r = rule.press(key, time, flag);
        const char* kinds[] = {"Down", "Repeat", "Muted"};
        return QString(r.upFirst ? "UpFirst+" : "") + kinds[int(r.kind)];
    }
    if (f[0] == "r") {
        const char* kinds[] = {"Up", "Deferred", "Ignored"};
        return kinds[int(rule.release(key, time, flag))];
    }
    if (f[0] == "s") return rule.settle(key) ? "Stands" : "Taken back";
    QStringList keys;
    for (int k : rule.letGoAll())
        keys << QString::number(k);
    return "Let go " + keys.join(',');
}
} // namespace

class TestKeyRepeat : public QObject {
    Q_OBJECT
private slots:
    void rule_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("press and release") << QStringList{"p 90 100", "r 90 400", "s 90"}
                                           << QStringList{"Down", "Deferred", "Stands"};
        QTest::newRow("flagged repeat: the release is nothing")
            << QStringList{"p 90 100", "r 90 600 a", "p 90 600 a", "r 90 900", "s 90"}
            << QStringList{"Down", "Ignored", "Repeat", "Deferred", "Stands"};
        QTest::newRow("repeat's release without the flag, same timestamp")
            << QStringList{"p 90 100", "r 90 600", "p 90 600", "s 90", "r 90 900", "s 90"}
            << QStringList{"Down", "Deferred", "Repeat", "Taken back", "Deferred", "Stands"};
        QTest::newRow("press flagged, its release not")
            << QStringList{"p 90 100", "r 90 600", "p 90 600 a", "s 90"}
            << QStringList{"Down", "Deferred", "Repeat", "Taken back"};
        QTest::newRow("a press with no release between is a repeat")
            << QStringList{"p 90 100", "p 90 630", "p 90 660"}
            << QStringList{"Down", "Repeat", "Repeat"};
        QTest::newRow("quick real retrigger: the release stands first")
            << QStringList{"p 90 100", "r 90 150", "p 90 160", "s 90"}
            << QStringList{"Down", "Deferred", "UpFirst+Down", "Taken back"};
        QTest::newRow("another key between does not take a release back")
            << QStringList{"p 90 100", "r 90 150", "p 83 150", "s 90"}
            << QStringList{"Down", "Deferred", "Down", "Stands"};
        QTest::newRow("events without timestamps are decided at once")
            << QStringList{"p 90 0", "r 90 0", "p 90 0", "r 90 0 a", "p 90 0 a", "r 90 0"}
            << QStringList{"Down", "Up", "Down", "Ignored", "Repeat", "Up"};
        QTest::newRow("release of a key never seen going down")
            << QStringList{"r 90 500"} << QStringList{"Up"};
        QTest::newRow("let go: repeats muted until the real release, then a fresh press")
            << QStringList{"p 67 100", "g",    "r 67 600",  "p 67 600",  "p 67 630 a",
                           "r 67 900", "s 67", "p 67 1500", "r 67 1600", "s 67"}
            << QStringList{"Down",    "Let go 67",  "Ignored", "Muted",    "Muted",
                           "Ignored", "Taken back", "Down",    "Deferred", "Stands"};
        QTest::newRow("let go while a release waits: it is not acted on twice")
            << QStringList{"p 67 100", "r 67 300", "g", "s 67", "g"}
            << QStringList{"Down", "Deferred", "Let go 67", "Taken back", "Let go "};
    }

    void rule() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        KeyRepeat rule;
        QStringList got;
        for (const QString& step : steps)
            got << Run(rule, step);
        QCOMPARE(got, expected);
    }

    // The gate acts on a release only after the events queued with it were delivered.
    void gateWaitsForTheQueue() {
        QObject context;
        QStringList ups;
        KeyRepeatGate gate(
            &context, [&ups](int key, int shift) { ups << QString("%1/%2").arg(key).arg(shift); });
        std::vector<std::unique_ptr<QKeyEvent>> events;
        auto event = [&events](QEvent::Type type, quint64 time, bool flag = false) -> QKeyEvent& {
            events.push_back(
                std::make_unique<QKeyEvent>(type, Qt::Key_Z, Qt::NoModifier, QString(), flag));
            events.back()->setTimestamp(time);
            return *events.back();
        };
        QCOMPARE(gate.press(90, event(QEvent::KeyPress, 100)), KeyRepeat::Press::Down);
        // A held key under load: its repeat's release comes without the flag.
        for (quint64 t = 600; t < 1000; t += 30) {
            gate.release(90, 0, event(QEvent::KeyRelease, t));
            QCOMPARE(gate.press(90, event(QEvent::KeyPress, t)), KeyRepeat::Press::Repeat);
        }
        QCoreApplication::processEvents();
        QCOMPARE(ups, QStringList());
        gate.release(90, 1, event(QEvent::KeyRelease, 1200));
        QCOMPARE(ups, QStringList()); // not yet: a repeat's press may follow
        QTRY_COMPARE(ups, QStringList{"90/1"});
        // Let go by force: the up runs at once, and its repeats stay silent.
        gate.press(67, event(QEvent::KeyPress, 2000));
        gate.letGoAll();
        QCOMPARE(ups, (QStringList{"90/1", "67/0"}));
        QCOMPARE(gate.press(67, event(QEvent::KeyPress, 2600, true)), KeyRepeat::Press::Muted);
        // Its real release went to the menu; when the keys come back it is forgotten.
        gate.forgetReleased();
        QCOMPARE(gate.press(67, event(QEvent::KeyPress, 3000)), KeyRepeat::Press::Down);
    }
};

QTEST_GUILESS_MAIN(TestKeyRepeat)
#include "tst_keyrepeat.moc"
