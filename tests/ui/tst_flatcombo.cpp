// The subclassing registry's dispatch and errors, the flat box's frames and hover check, and
// the timer objects.
#include "UiTestPalette.h"
#include "ui/UiError.h"
#include "ui/clsComboBox32.h"
#include "ui/modSubclass.h"
#include "ui/modTimer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <memory>
#include <optional>
#include <thread>

using modSubclass::ISubclass;
using ui::UiError;
using ui::UiErrorCode;

// A combo box of another toolkit class, accepted by its class name; fills itself green so the
// flat box's lines stand out.
class OwnerDrawComboList : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    // The flat box answers Paint with response 2, so this fill runs first and the box's lines go
    // over it; a pixel still green in a grab is one the flat box left alone.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::green); }
};

namespace {

// QEvent::User is the first value Qt leaves to applications, so the widgets get no Ping of their
// own; Ping + 1 serves as a second, unrelated event.
constexpr QEvent::Type Ping = QEvent::User;

// A widget whose own handling of Ping is logged: it stands for the previous procedure.
class Target : public QWidget {
public:
    // Not owned. It must be set before a Ping arrives, because event() writes through it without a
    // check.
    QStringList* log = nullptr;

protected:
    // Ping ends here and is not passed to QWidget; anything else keeps its normal handling, so the
    // widget still works as a widget.
    bool event(QEvent* e) override {
        if (e->type() == Ping) {
            *log << "old";
            return true;
        }
        return QWidget::event(e);
    }
};

// A registry client that writes its name to the shared log when called, so the log's order is the
// order of dispatch.
class Client : public ISubclass {
public:
    // The log is borrowed and has to outlive the client; the response stays as given here unless
    // setMsgResponse changes it.
    Client(QString name, std::int32_t response, QStringList* log)
        : name_(std::move(name)), response_(response), log_(log) {}
    std::int32_t MsgResponse() override { return response_; }
    void setMsgResponse(std::int32_t r) override { response_ = r; }
    // The name gets a "?" when the event number passed in differs from CurrentMessage(), so a
    // registry whose current message is out of step fails the log comparison.
    std::intptr_t WindowProc(QWidget*, int iMsg, QEvent*) override {
        *log_ << (iMsg == modSubclass::CurrentMessage() ? name_ : name_ + "?");
        return 0;
    }

private:
    QString name_;
    std::int32_t response_;
    QStringList* log_;
};

// Gives the code of the UiError that f throws, or nullopt if it throws nothing. An empty optional
// equals no code, so a call that wrongly succeeds fails the comparison. Exceptions of other types
// pass through.
std::optional<UiErrorCode> RaisedBy(const std::function<void()>& f) {
    try {
        f();
    } catch (const UiError& e) {
        return e.code();
    }
    return std::nullopt;
}

// Sends the event directly, so it has been handled by the time this returns. The real pointer does
// not move; tests that depend on it call QCursor::setPos as well.
void Move(QWidget& w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(&w, &e);
}

// The buttons argument is the state after the event, as Qt defines it: the left button is held
// after a press, and none is after a release.
void Button(QWidget& w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the test
// of the same name, which runs once per row.
class tst_flatcombo : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The frame tests compare exact colours such as Face and
    // Shade, so the palette has to be in place before any widget is painted.
    void initTestCase() { uitest::UsePalette(); }

    // ---- the registry ----

    void dispatchOrder_data() {
        // Responses are listed in the order of attaching. The first client's 2 puts the widget's
        // own handling before the clients, the last client's 1 puts it after them; otherwise it is
        // left out.
        QTest::addColumn<QList<int>>("responses");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0 0") << QList<int>{0, 0} << "A B";
        QTest::newRow("0 1") << QList<int>{0, 1} << "A B old";
        QTest::newRow("1 1") << QList<int>{1, 1} << "A B old";
        QTest::newRow("1 0: only the last one's 1 counts") << QList<int>{1, 0} << "A B";
        QTest::newRow("2 0") << QList<int>{2, 0} << "old A B";
        // Both conditions hold here, the first client's 2 and the last one's 1, yet "old" must
        // appear a single time, at the front.
        QTest::newRow("2 1: called once") << QList<int>{2, 1} << "old A B";
        QTest::newRow("0 2: only the first one's 2 counts") << QList<int>{0, 2} << "A B";
        QTest::newRow("one, 0") << QList<int>{0} << "A";
        QTest::newRow("one, 1") << QList<int>{1} << "A old";
        QTest::newRow("one, 2") << QList<int>{2} << "old A";
        // With no client attached the widget handles the event as if the registry did not exist.
        QTest::newRow("none") << QList<int>{} << "old";
    }
    void dispatchOrder() {
        QFETCH(QList<int>, responses);
        QFETCH(QString, expected);
        QStringList log;
        Target target;
        target.log = &log;
        // The registry is handed plain addresses, so each client lives on the heap: growth of the
        // vector moves the pointers, not the clients.
        std::vector<std::unique_ptr<Client>> clients;
        for (int i = 0; i < responses.size(); ++i) {
            // Names follow the order of attaching: index 0 is "A", index 1 is "B". For {2, 0} the
            // log then reads "old A B".
            clients.push_back(
                std::make_unique<Client>(QString(QChar('A' + i)), responses[i], &log));
            modSubclass::AttachMessage(clients.back().get(), &target, Ping);
        }
        QEvent ping(Ping);
        QCoreApplication::sendEvent(&target, &ping);
        QCOMPARE(log.join(' '), expected);
        // Detaching comes while clients and target are both alive; the count of 0 then shows that
        // nothing stays registered.
        for (auto& c : clients)
            modSubclass::DetachMessage(c.get(), &target, Ping);
        QCOMPARE(modSubclass::RegistrationCount(&target), 0);
    }

    // Registrations are per widget and per event: another event or widget is not dispatched.
    void registrationsPerWidgetAndEvent() {
        QStringList log;
        Target one, two;
        one.log = two.log = &log;
        Client a("A", 0, &log);
        modSubclass::AttachMessage(&a, &one, Ping);
        // The same client may be attached to one widget for several events: the widget's total
        // becomes 2 while the count for Ping stays 1.
        modSubclass::AttachMessage(&a, &one, QEvent::Type(Ping + 1));
        QCOMPARE(modSubclass::RegistrationCount(&one), 2);
        QCOMPARE(modSubclass::ClientCount(&one, Ping), 1);
        QEvent ping(Ping);
        // The second widget has no registration, so its own handling is the sole entry in the log,
        // although the client is attached for Ping elsewhere.
        QCoreApplication::sendEvent(&two, &ping);
        QCOMPARE(log, QStringList{"old"});
        modSubclass::DetachMessage(&a, &one, Ping);
        // The registration for Ping + 1 is still there but must not catch Ping, so the widget's
        // own handling adds the second "old".
        QCoreApplication::sendEvent(&one, &ping);
        QCOMPARE(log, (QStringList{"old", "old"}));
        QCOMPARE(modSubclass::RegistrationCount(&one), 1);
        modSubclass::DetachMessage(&a, &one, Ping); // not registered any more: nothing
        QCOMPARE(modSubclass::RegistrationCount(&one), 1);
        modSubclass::DetachMessage(&a, &one, QEvent::Type(Ping + 1));
        QCOMPARE(modSubclass::RegistrationCount(&one), 0);
        // With the last registration gone, no child object named "modSubclass" may remain on the
        // widget.
        QVERIFY(one.findChildren<QObject*>("modSubclass").isEmpty());
    }

    void errorTable_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<quint32>("number");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("description");
        // The number is 0x80040000 with the code in its low bits: 1049 is 0x419, which gives
        // 0x80040419. This row is also the one with a different source suffix.
        QTest::newRow("1049") << 1049 << 0x80040419u << ".cFlatComboBox"
                              << "Incorrect control type passed to 'Attach' parameter - must be "
                                 "of type ComboBox.";
        QTest::newRow("13081") << 13081 << (0x80040000u | 13081) << ".WindowProc"
                               << "Can't subclass window";
        QTest::newRow("13082") << 13082 << (0x80040000u | 13082) << ".WindowProc"
                               << "Message already handled by another class";
        QTest::newRow("13083") << 13083 << (0x80040000u | 13083) << ".WindowProc"
                               << "Invalid window";
        QTest::newRow("13084") << 13084 << (0x80040000u | 13084) << ".WindowProc"
                               << "Can't modify external window";
        QTest::newRow("13651") << 13651 << (0x80040000u | 13651) << ".WindowProc"
                               << "No more than 10 timers allowed per class";
        QTest::newRow("13652") << 13652 << (0x80040000u | 13652) << ".WindowProc"
                               << "Can't create system timer";
    }
    void errorTable() {
        QFETCH(int, code);
        QFETCH(quint32, number);
        QFETCH(QString, suffix);
        QFETCH(QString, description);
        const UiError e{UiErrorCode(code)};
        QCOMPARE(e.Number(), number);
        QCOMPARE(e.Source(), "tst_flatcombo" + suffix);
        QCOMPARE(e.Description(), description);
        QCOMPARE(QString(e.what()), description);
    }

    void registryErrors() {
        QStringList log;
        Target target;
        target.log = &log;
        Client a("A", 1, &log);
        // A null widget has to be refused with an error of its own rather than ignored.
        QCOMPARE(RaisedBy([&] { modSubclass::AttachMessage(&a, nullptr, Ping); }),
                 UiErrorCode::InvalidWindow);
        modSubclass::AttachMessage(&a, &target, Ping);
        // The same client, widget and event a second time is an error, not a silent repeat.
        QCOMPARE(RaisedBy([&] { modSubclass::AttachMessage(&a, &target, Ping); }),
                 UiErrorCode::MessageAlreadyHandled);
        QCOMPARE(modSubclass::RegistrationCount(&target), 1); // the refusal counted nothing
        std::optional<UiErrorCode> fromThread;
        // A second client is used so that the duplicate rule, which would refuse the first one,
        // cannot be the reason for the error below.
        Client b("B", 1, &log);
        // The error is caught inside the thread, since an exception leaving a thread's function
        // ends the program. The join comes before fromThread is read, so the two threads never
        // touch it at once.
        std::thread([&] {
            fromThread = RaisedBy([&] { modSubclass::AttachMessage(&b, &target, Ping); });
        }).join();
        QCOMPARE(fromThread, UiErrorCode::CantModifyExternalWindow);
        modSubclass::DetachMessage(&a, &target, Ping);
        QCOMPARE(modSubclass::RegistrationCount(&target), 0);
    }

    // ---- the flat box ----

    void attachErrors() {
        // Declared before the widgets and so destroyed after them: the flat box here outlives the
        // owner it is attached to, and its end has to cope with that.
        clsComboBox32 flat;
        QListWidget list;
        try {
            flat.Attach(&list);
            // Reached only if Attach did not throw; QFAIL records the failure and returns from the
            // test.
            QFAIL("a list box was accepted");
        } catch (const UiError& e) {
            QCOMPARE(e.Number(), 0x80040419u);
            QCOMPARE(e.Description(), UiError::descriptionOf(UiErrorCode::IncorrectControlType));
        }
        // A refused Attach must leave the object unattached and ready for the valid one that
        // follows.
        QVERIFY(!flat.Subclassed());
        OwnerDrawComboList owner;
        flat.Attach(&owner);
        QVERIFY(flat.Subclassed());
        // Five events: paint, mouse move, press, release and timer. This widget has no line edit
        // that would need a registration too.
        QCOMPARE(modSubclass::RegistrationCount(&owner), 5);
    }

    void attachAndDestroy() {
        QComboBox box;
        // An editable box has a line edit as a child, which is what Edit() and the extra
        // registration below are about.
        box.setEditable(true);
        auto flat = std::make_unique<clsComboBox32>();
        flat->Attach(&box);
        for (auto m : {QEvent::Paint, QEvent::MouseMove, QEvent::MouseButtonPress,
                       QEvent::MouseButtonRelease, QEvent::Timer})
            QCOMPARE(modSubclass::ClientCount(&box, m), 1);
        QCOMPARE(flat->Edit(), static_cast<QWidget*>(box.lineEdit()));
        // Mouse moves over the line edit go to that child and not to the box, so it has its own
        // registration for them.
        QCOMPARE(modSubclass::ClientCount(box.lineEdit(), QEvent::MouseMove), 1);
        // Were the old registrations kept, the registry would refuse the same client for the same
        // events with MessageAlreadyHandled.
        flat->Attach(&box); // again: the first registration goes first
        QCOMPARE(modSubclass::RegistrationCount(&box), 5);
        QCOMPARE(modSubclass::RegistrationCount(box.lineEdit()), 1);
        flat->Destroy();
        flat->Destroy(); // nothing the second time
        QVERIFY(!flat->Subclassed());
        QCOMPARE(modSubclass::RegistrationCount(&box), 0);
        QCOMPARE(modSubclass::RegistrationCount(box.lineEdit()), 0);
        // A new object per attach: the one replaced detaches itself as it ends.
        flat->Attach(&box);
        // The new object is built before the old one is destroyed by the assignment. The count of
        // 5 after the next Attach shows that the old one took its registrations with it.
        flat = std::make_unique<clsComboBox32>();
        flat->Attach(&box);
        QCOMPARE(modSubclass::RegistrationCount(&box), 5);
        flat.reset();
        QCOMPARE(modSubclass::RegistrationCount(&box), 0);
    }

    void msgResponseFollowsTheEvent() {
        QComboBox box;
        clsComboBox32 flat;
        flat.Attach(&box);
        // CurrentMessage() keeps its value after the dispatch has ended, so it can be read once
        // the event has been sent.
        Move(box, {3, 3});
        QCOMPARE(modSubclass::CurrentMessage(), int(QEvent::MouseMove));
        // The 1 lets the box handle the move after the flat box has seen it.
        QCOMPARE(flat.MsgResponse(), 1);
        // The grab paints the box at once, so a Paint passes through the registry before the next
        // line. Response 2 lets the box paint first, and the frame then goes on top.
        box.grab();
        QCOMPARE(modSubclass::CurrentMessage(), int(QEvent::Paint));
        QCOMPARE(flat.MsgResponse(), 2);
    }

    // The hover check runs from the first move over the box until the pointer leaves it.
    void hoverTimerStopsWhenThePointerLeaves() {
        OwnerDrawComboList owner;
        owner.setGeometry(100, 100, 100, 22);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        clsComboBox32 flat;
        flat.Attach(&owner);
        QVERIFY(!flat.HoverTimerRunning());
        // The real pointer and the event are set apart: the event starts the check, while the
        // pointer has to be truly over the box for the hover to hold.
        QCursor::setPos(owner.mapToGlobal(QPoint(10, 10)));
        Move(owner, {10, 10});
        QVERIFY(flat.HoverTimerRunning());
        // QTRY_VERIFY runs the event loop while it waits, which the timer needs in order to fire.
        QTRY_VERIFY(flat.Over());
        QCOMPARE(flat.ShownState(), clsComboBox32::Raised);
        QVERIFY(flat.HoverTimerRunning());
        // The box is 100 wide, so x = 150 lies 50 pixels past its right edge. The test sends no
        // event for leaving; the running check has to notice it and stop itself.
        QCursor::setPos(owner.mapToGlobal(QPoint(150, 10)));
        QTRY_VERIFY(!flat.HoverTimerRunning());
        QVERIFY(!flat.Over());
        QCOMPARE(flat.ShownState(), clsComboBox32::Flat);
    }

    // Painted frames: flat, raised while hovered, pressed after a press, and disabled.
    void frames_data() {
        QTest::addColumn<QString>("state");
        QTest::newRow("flat") << "flat";
        QTest::newRow("raised") << "raised";
        QTest::newRow("pressed") << "pressed";
        QTest::newRow("disabled") << "disabled";
    }
    void frames() {
        QFETCH(QString, state);
        OwnerDrawComboList owner;
        owner.setGeometry(100, 100, 100, 22);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        clsComboBox32 flat;
        flat.Attach(&owner);
        if (state == "disabled") owner.setEnabled(false);
        // A press is tested from the hovered state, so both "raised" and "pressed" first bring the
        // pointer over the box.
        if (state != "flat" && state != "disabled") {
            QCursor::setPos(owner.mapToGlobal(QPoint(10, 10)));
            Move(owner, {10, 10});
            QTRY_VERIFY(flat.Over());
        }
        if (state == "pressed") {
            Button(owner, QEvent::MouseButtonPress, {10, 10});
            QTRY_COMPARE(flat.ShownState(), clsComboBox32::Pressed);
            QVERIFY(!flat.HoverTimerRunning()); // a button down ends the check
        }
        const QImage image = owner.grab().toImage();
        // The drop-down button is as wide as a scroll bar, so its columns are counted from the
        // right edge. With d = 16, for example, 99 - d is column 83 and the line left of the
        // button is column 82.
        const int d = owner.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        auto at = [&](int x, int y) { return image.pixelColor(x, y); };
        using namespace uitest;
        const QColor green(Qt::green);
        if (state == "flat") {
            // The box is 100 x 22, so (0, 0) and (99, 21) are its opposite corners; (1, 1) tests
            // the rectangle one pixel further in.
            QCOMPARE(at(0, 0), Face);
            QCOMPARE(at(99, 21), Face);
            QCOMPARE(at(1, 1), Face);
            QCOMPARE(at(99 - d, 2), Hilite3D); // the drop-down button, flat
            QCOMPARE(at(96, 19), Hilite3D);
            QCOMPARE(at(98 - d, 10), WinBack); // the line left of it
            QCOMPARE(at(50, 10), green);
        } else if (state == "raised") {
            // The outer edge is dark at the top left and light at the bottom right, while the
            // button has these colours the other way round, so it stands out from a sunken box.
            QCOMPARE(at(0, 0), Shade);
            QCOMPARE(at(99, 21), Hilite3D);
            QCOMPARE(at(99 - d, 2), Hilite3D);
            QCOMPARE(at(97, 19), Shade);
            QCOMPARE(at(98 - d, 10), Face);
        } else if (state == "pressed") {
            // The button's colours are swapped against the raised state, and its dark corner is
            // sampled one pixel further right and down, at (100 - d, 3) instead of (99 - d, 2).
            QCOMPARE(at(0, 0), Shade);
            QCOMPARE(at(100 - d, 3), Shade);
            QCOMPARE(at(97, 20), Hilite3D);
        } else {
            QCOMPARE(at(1, 1), Hilite3D); // the inner rectangle
            QCOMPARE(at(98, 20), Hilite3D);
            QCOMPARE(at(99 - d, 2), Face); // no button lines
            QCOMPARE(at(98 - d, 10), Face);
            QCOMPARE(at(50, 10), green);
        }
        if (state == "pressed") {
            // The pixel that was Shade while pressed has to be Face once the button is up.
            Button(owner, QEvent::MouseButtonRelease, {10, 10});
            QVERIFY(!flat.MouseDown());
            QCOMPARE(owner.grab().toImage().pixelColor(100 - d, 3), Face); // flat again
        }
    }

    void droppedDownKeepsTheRaisedFrame() {
        QComboBox box;
        box.addItems({"Acoustic Grand Piano", "Bright Acoustic Piano"});
        box.setGeometry(100, 100, 160, 24);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        clsComboBox32 flat;
        flat.Attach(&box);
        // The corner pixel tells the states apart: Face in the flat frame, Shade in the raised
        // one.
        QCOMPARE(box.grab().toImage().pixelColor(0, 0), uitest::Face);
        // Opened from code, without a move or press sent to the box, so the raised frame has to
        // come from the open list.
        box.showPopup();
        QTRY_VERIFY(flat.DroppedDown());
        QCOMPARE(box.grab().toImage().pixelColor(0, 0), uitest::Shade);
        box.hidePopup();
        QTRY_VERIFY(!flat.DroppedDown());
        QCOMPARE(box.grab().toImage().pixelColor(0, 0), uitest::Face);
    }

    // A choice from the list with the mouse: the list took the release and every move, so the
    // box never saw the pointer leave; once it has left, the box is drawn flat again.
    void choiceWithTheMouseLeavesTheBoxFlat() {
        QComboBox box;
        box.addItems({"Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano",
                      "Honky-tonk Piano"});
        box.setGeometry(100, 100, 160, 24);
        box.setFocusPolicy(Qt::NoFocus); // as the window's selector
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        clsComboBox32 flat;
        flat.Attach(&box);
        QCursor::setPos(box.mapToGlobal(QPoint(10, 10)));
        Move(box, {10, 10});
        QTRY_VERIFY(flat.Over());
        // The box gets the press but no release: the list opens on the press and takes the mouse
        // from there.
        QTest::mousePress(&box, Qt::LeftButton, {}, {10, 10});
        QTRY_VERIFY(flat.DroppedDown());
        QAbstractItemView* list = box.view();
        // Rows count from 0, so row 2 is "Electric Grand Piano".
        const QRect entry = list->visualRect(box.model()->index(2, 0));
        QCursor::setPos(list->viewport()->mapToGlobal(entry.center()));
        // QComboBox ignores releases for a double-click interval after its list opens, so that the
        // opening click chooses nothing; twice that time leaves a margin.
        QTest::qWait(2 * QApplication::doubleClickInterval()); // the list takes releases now
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
        QTRY_VERIFY(!flat.DroppedDown());
        QCOMPARE(box.currentIndex(), 2);
        QCursor::setPos(box.mapToGlobal(QPoint(80, 200))); // away, with no move for the box
        QTest::qWait(100);                                 // ten hover checks
        QVERIFY(!flat.Over());
        QVERIFY(!flat.MouseDown());
        // Grabbed before the second object is attached, because from then on both draw. The later
        // one is called last, so its lines lie on top in the second picture.
        const QImage after = box.grab().toImage();
        // The flat frame: the same box, hooked afresh, which no pointer has been over.
        clsComboBox32 fresh;
        fresh.Attach(&box);
        QCOMPARE(after, box.grab().toImage());
    }

    // ---- timers ----

    void timerTicks() {
        CTimer timer;
        int ticks = 0;
        connect(&timer, &CTimer::ThatTime, [&] { ++ticks; });
        // Entries are counted against this starting value, so the test does not depend on the
        // table being empty.
        const int used = modTimer::UsedEntries();
        timer.setInterval(5);
        QCOMPARE(timer.Interval(), 5);
        QCOMPARE(modTimer::UsedEntries(), used + 1);
        QTRY_VERIFY(ticks >= 2);
        timer.setInterval(5); // the same value: still the one timer
        QCOMPARE(modTimer::UsedEntries(), used + 1);
        // A negative interval reads back as 0 and stops the timer, which also gives its table
        // entry back.
        timer.setInterval(-1);
        QCOMPARE(timer.Interval(), 0);
        QCOMPARE(modTimer::UsedEntries(), used);
        const int stopped = ticks;
        // Far longer than the former interval of 5, so a timer still running would have raised the
        // count.
        QTest::qWait(30);
        QCOMPARE(ticks, stopped);
    }

    void timerTableFull() {
        std::vector<std::unique_ptr<CTimer>> timers;
        // Fills whatever entries are left, with an interval so long that no tick falls into the
        // test.
        while (modTimer::UsedEntries() < modTimer::TableSize) {
            timers.push_back(std::make_unique<CTimer>());
            timers.back()->setInterval(100000);
        }
        CTimer extra;
        // The refusal must leave the interval at 0, not at the 10 that was asked for, and the
        // object usable: the same call succeeds once an entry is free.
        QCOMPARE(RaisedBy([&] { extra.setInterval(10); }), UiErrorCode::TooManyTimers);
        QCOMPARE(extra.Interval(), 0);
        timers.pop_back(); // its end stops it and frees its entry
        extra.setInterval(10);
        QCOMPARE(extra.Interval(), 10);
    }

    // A thread without an event loop of Qt's gets no timer.
    void timerRefused() {
        std::optional<UiErrorCode> raised;
        // Starts at -1 so that the 0 expected below can only have come from the timer.
        std::int32_t interval = -1;
        std::thread([&] {
            // Created inside the thread so that it belongs to it; the results are read after the
            // join.
            CTimer timer;
            raised = RaisedBy([&] { timer.setInterval(10); });
            interval = timer.Interval();
        }).join();
        QCOMPARE(raised, UiErrorCode::CantCreateTimer);
        QCOMPARE(interval, 0);
    }
};

// Creates the application object that the widgets need and runs the tests. The moc include has to
// follow, since classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(tst_flatcombo)
#include "tst_flatcombo.moc"
