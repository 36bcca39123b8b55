// The window behaviours of the main window: the rectangles and origins of the opening and
// closing animation as arithmetic, the animation procedures on real (offscreen) windows,
// staying on top and dragging by the skin.

#include "app/modFormAni.h"
#include "app/modFrmMove.h"
#include "app/modOnTop.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>
#include <QtTest>

using namespace modFormAni;

Q_DECLARE_METATYPE(Edges)
Q_DECLARE_METATYPE(std::optional<QRect>)

namespace {

// The main window's size at a place of the screen: left 100, top 200, 480 × 153.
const Edges WindowEdges{100, 200, 580, 353};

// A frameless window like the main one, that tells when it is closed.
class Form : public QWidget {
public:
    Form() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setGeometry(100, 200, 480, 153);
    }
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closes;
        event->accept();
    }
};

// Every top-level window other than the form that became visible while watching, with its
// geometry each time it is seen.
class OverlayWatch : public QObject {
public:
    explicit OverlayWatch(const QWidget& form) : form_(form) {
        tick_.setInterval(1);
        connect(&tick_, &QTimer::timeout, this, [this] { look(); });
        qApp->installEventFilter(this);
        tick_.start();
    }
    ~OverlayWatch() override { qApp->removeEventFilter(this); }

    QList<QRect> seen;
    int shows = 0;              // Show events of any widget but the form
    bool formShownLast = false; // the form was shown after every overlay had been seen

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched != &form_ && qobject_cast<QWidget*>(watched))
            ++shows;
        return false;
    }

private:
    void look() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &form_ && w->isVisible()) seen << w->geometry();
    }
    const QWidget& form_;
    QTimer tick_;
};

// The offscreen platform shapes and stacks nothing and says so at every frame; the rest of
// the output goes on as usual.
QtMessageHandler g_previousHandler = nullptr;
void QuietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support"))) return;
    g_previousHandler(type, context, text);
}

bool OverlaysLeft(const QWidget& form) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &form && w->isVisible()) return true;
    return false;
}

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(QuietOffscreen); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    // ---- ExplodeForm's rectangles: first, middle and last step of 350, every style ----

    void explodeRect_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("step");
        QTest::addColumn<Edges>("expected");
        const auto row = [](int style, int step, Edges e) {
            QTest::addRow("style %d step %d", style, step) << style << step << e;
        };
        // 0: full width, from the horizontal centre line
        row(0, 1, {100, 276, 580, 277});
        row(0, 175, {100, 238, 580, 315});
        row(0, 350, {100, 200, 580, 353});
        // 1: full height, from the left edge
        row(1, 1, {100, 200, 101, 353});
        row(1, 175, {100, 200, 340, 353});
        row(1, 350, {100, 200, 580, 353});
        // 2: full height, from the right edge (left lies right of right)
        row(2, 1, {580, 200, 579, 353});
        row(2, 175, {580, 200, 340, 353});
        row(2, 350, {580, 200, 100, 353});
        // 3: from the top-right corner; 276.5 goes to the even 276
        row(3, 1, {580, 200, 579, 200});
        row(3, 175, {580, 200, 340, 276});
        row(3, 350, {580, 200, 100, 353});
        // 4: from the right middle
        row(4, 1, {580, 276, 579, 277});
        row(4, 175, {580, 238, 340, 315});
        row(4, 350, {580, 200, 100, 353});
        // 5: from the left middle
        row(5, 1, {100, 276, 101, 277});
        row(5, 175, {100, 238, 340, 315});
        row(5, 350, {100, 200, 580, 353});
        // 6: from the top-left corner
        row(6, 1, {100, 200, 101, 200});
        row(6, 175, {100, 200, 340, 276});
        row(6, 350, {100, 200, 580, 353});
        // 7: from the centre (the main window's style)
        row(7, 1, {339, 276, 341, 277});
        row(7, 175, {220, 238, 460, 315});
        row(7, 350, {100, 200, 580, 353});
        // 8: full width, from the top edge
        row(8, 1, {100, 200, 580, 200});
        row(8, 175, {100, 200, 580, 276});
        row(8, 350, {100, 200, 580, 353});
        // 9: full width, a band below the centre line that ends turned over the window
        row(9, 1, {100, 277, 580, 353});
        row(9, 175, {100, 315, 580, 276});
        row(9, 350, {100, 353, 580, 200});
    }
    void explodeRect() {
        QFETCH(int, style);
        QFETCH(int, step);
        QFETCH(Edges, expected);
        const std::optional<Edges> got = ExplodeRect(style, step, 350, WindowEdges);
        QVERIFY(got.has_value());
        QCOMPARE(got->left, expected.left);
        QCOMPARE(got->top, expected.top);
        QCOMPARE(got->right, expected.right);
        QCOMPARE(got->bottom, expected.bottom);
    }

    void explodeRectOtherStylesDrawNothing_data() {
        QTest::addColumn<int>("style");
        QTest::newRow("10") << 10;
        QTest::newRow("-1") << -1;
        QTest::newRow("255") << 255;
    }
    void explodeRectOtherStylesDrawNothing() {
        QFETCH(int, style);
        QVERIFY(!ExplodeRect(style, 1, 350, WindowEdges).has_value());
        QVERIFY(!ExplodeRect(style, 350, 350, WindowEdges).has_value());
    }

    // Every style's last rectangle covers the window's place exactly.
    void explodeRectEndsOnTheWindow() {
        const QRect place(100, 200, 480, 153);
        for (int style = 0; style <= 9; ++style) {
            for (int steps : {350, 900}) {
                QCOMPARE(ExplodeRect(style, steps, steps, WindowEdges)->normalized(), place);
            }
        }
    }

    // The timing keeps every step: after any part of the time, the first so many are done.
    void stepsDone_data() {
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("elapsed");
        QTest::addColumn<int>("duration");
        QTest::addColumn<int>("done");
        QTest::newRow("start draws the first") << 350 << 0.0 << 110 << 1;
        QTest::newRow("a tenth") << 350 << 11.0 << 110 << 35;
        QTest::newRow("half") << 350 << 55.0 << 110 << 175;
        QTest::newRow("just before the end") << 350 << 109.9 << 110 << 350;
        QTest::newRow("the end") << 350 << 110.0 << 110 << 350;
        QTest::newRow("past the end") << 900 << 500.0 << 110 << 900;
        QTest::newRow("no steps") << 0 << 50.0 << 110 << 0;
    }
    void stepsDone() {
        QFETCH(int, steps);
        QFETCH(double, elapsed);
        QFETCH(int, duration);
        QFETCH(int, done);
        QCOMPARE(StepsDone(steps, elapsed, duration), done);
    }

    // ---- origins ----

    void originPoint_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<int>("origin");
        QTest::addColumn<bool>("activeWindow");
        QTest::addColumn<QPoint>("expected");
        const QRect s(0, 0, 1280, 1024);
        QTest::newRow("0 top-left") << s << 0 << true << QPoint(0, 0);
        QTest::newRow("1 top centre") << s << 1 << true << QPoint(640, 0);
        QTest::newRow("2 top-right") << s << 2 << true << QPoint(1279, 0);
        QTest::newRow("3 left middle") << s << 3 << true << QPoint(0, 512);
        QTest::newRow("4 centre") << s << 4 << true << QPoint(640, 512);
        QTest::newRow("5 right middle") << s << 5 << true << QPoint(1279, 512);
        QTest::newRow("6 bottom-left") << s << 6 << true << QPoint(0, 1023);
        QTest::newRow("7 bottom centre") << s << 7 << true << QPoint(640, 1023);
        QTest::newRow("8 bottom-right") << s << 8 << true << QPoint(1279, 1023);
        QTest::newRow("9 centre") << s << 9 << true << QPoint(640, 512);
        QTest::newRow("12 pointer") << s << 12 << true << QPoint(333, 444);
        QTest::newRow("13 active window") << s << 13 << true << QPoint(50, 60);
        QTest::newRow("13 without one") << s << 13 << false << QPoint(0, 0);
        QTest::newRow("14 other") << s << 14 << true << QPoint(0, 0);
        QTest::newRow("-1 other") << s << -1 << true << QPoint(0, 0);
        // Halves go to the even neighbour: 682.5 → 682, 383.5 → 384.
        const QRect odd(0, 0, 1365, 767);
        QTest::newRow("1 odd width") << odd << 1 << true << QPoint(682, 0);
        QTest::newRow("3 odd height") << odd << 3 << true << QPoint(0, 384);
        QTest::newRow("4 odd centre") << odd << 4 << true << QPoint(682, 384);
        // A screen beside the first one.
        const QRect second(1280, 0, 1920, 1080);
        QTest::newRow("0 second screen") << second << 0 << true << QPoint(1280, 0);
        QTest::newRow("8 second screen") << second << 8 << true << QPoint(3199, 1079);
        QTest::newRow("7 second screen") << second << 7 << true << QPoint(2240, 1079);
    }
    void originPoint() {
        QFETCH(QRect, screen);
        QFETCH(int, origin);
        QFETCH(bool, activeWindow);
        QFETCH(QPoint, expected);
        Surroundings around;
        around.screen = screen;
        around.cursor = QPoint(333, 444);
        if (activeWindow) around.activeWindow = QPoint(50, 60);
        QVERIFY(!IsTrayOrigin(origin));
        QCOMPARE(OriginPoint(origin, around), expected);
    }

    void trayTarget_data() {
        QTest::addColumn<std::optional<QRect>>("area");
        QTest::addColumn<Edges>("expected");
        // right − (right − left) / 2 = 1201 − 50.5 = 1150.5 → 1150
        QTest::newRow("tray") << std::optional<QRect>(QRect(1100, 1000, 101, 24))
                              << Edges{1150, 1000, 1151, 1024};
        QTest::newRow("tray at the top")
            << std::optional<QRect>(QRect(900, 0, 200, 30)) << Edges{1000, 0, 1001, 30};
        QTest::newRow("no tray: bottom-right pixel")
            << std::optional<QRect>() << Edges{1279, 1023, 1280, 1024};
        QTest::newRow("empty tray rectangle")
            << std::optional<QRect>(QRect()) << Edges{1279, 1023, 1280, 1024};
    }
    void trayTarget() {
        QFETCH(std::optional<QRect>, area);
        QFETCH(Edges, expected);
        QVERIFY(IsTrayOrigin(10) && IsTrayOrigin(11));
        const Edges got = TrayTarget(area, QRect(0, 0, 1280, 1024));
        QCOMPARE(got.left, expected.left);
        QCOMPARE(got.top, expected.top);
        QCOMPARE(got.right, expected.right);
        QCOMPARE(got.bottom, expected.bottom);
    }

    void captionRect_data() {
        QTest::addColumn<double>("p");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("start: the origin pixel") << 0.0 << QRect(640, 512, 1, 1);
        QTest::newRow("half way") << 0.5 << QRect(370, 356, 240, 18);
        QTest::newRow("end: the window's top strip") << 1.0 << QRect(100, 200, 480, 18);
    }
    void captionRect() {
        QFETCH(double, p);
        QFETCH(QRect, expected);
        QCOMPARE(CaptionRect(QRect(640, 512, 1, 1), QRect(100, 200, 480, 153), p), expected);
    }

    // ---- the procedures on real windows ----

    void openingShowsTheWindowAfterTheRectangles_data() {
        QTest::addColumn<int>("origin");
        QTest::newRow("centre") << 4;
        QTest::newRow("pointer") << 12;
        QTest::newRow("tray") << 10;
    }
    void openingShowsTheWindowAfterTheRectangles() {
        QFETCH(int, origin);
        Form form;
        OverlayWatch watch(form);
        AnimateForm(form, origin, Opening, 350, 7, 0);
        QVERIFY(form.isVisible());
        QVERIFY(!OverlaysLeft(form));
        // A caption bar flew (geometries other than the window's place), then the rectangles
        // covered the window's place.
        QVERIFY(watch.shows >= 2);
        QVERIFY(watch.seen.contains(form.geometry()));
        QVERIFY(std::any_of(watch.seen.begin(), watch.seen.end(),
                            [&](const QRect& r) { return r != form.geometry(); }));
        QCOMPARE(watch.seen.last(), form.geometry());
    }

    void closingHidesTheWindow() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        OverlayWatch watch(form);
        AnimateForm(form, 8, Closing, 350, 7, 0);
        QVERIFY(!form.isVisible());
        QVERIFY(!OverlaysLeft(form));
        QVERIFY(watch.shows >= 1);
        QCOMPARE(form.closes, 0); // hiding only: the caller unloads
    }

    void closingAHiddenWindowDoesNothing_data() {
        QTest::addColumn<int>("origin");
        QTest::newRow("corner") << 0;
        QTest::newRow("tray") << 11;
    }
    void closingAHiddenWindowDoesNothing() {
        QFETCH(int, origin);
        Form form;
        OverlayWatch watch(form);
        AnimateForm(form, origin, Closing, 350, 7, 0);
        QVERIFY(!form.isVisible());
        QCOMPARE(watch.shows, 0);
        QCOMPARE(form.closes, 0);
    }

    void trayClosingUnloadsTheWindow() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        AnimateForm(form, 10, Closing, 350, 7, 0);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.closes, 1);
    }

    // A close that starts while the window is still opening wins: the opening does not show
    // the window afterwards.
    void aCloseDuringTheOpeningWins() {
        Form form;
        bool closedInside = false;
        QTimer::singleShot(20, &form, [&] {
            AnimateForm(form, 0, Closing, 350, 7, 0); // not visible yet: does nothing
            form.hide();
            closedInside = true;
        });
        AnimateForm(form, 4, Opening, 350, 7, 0);
        QVERIFY(closedInside);
        QVERIFY(!form.isVisible());
    }

    void explodeFormShowsTheWindowForEveryStyle_data() {
        QTest::addColumn<int>("style");
        for (int style = 0; style <= 10; ++style)
            QTest::addRow("style %d", style) << style;
    }
    void explodeFormShowsTheWindowForEveryStyle() {
        QFETCH(int, style);
        Form form;
        ExplodeForm(form, 350, style, 0);
        QVERIFY(form.isVisible());
        QVERIFY(!OverlaysLeft(form));
    }

    // ---- on top ----

    void onTopKeepsTheWindowInPlace() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const WId id = form.winId();
        const QPoint place = form.pos();

        QVERIFY(modOnTop::SetTopMost(form) != 0);
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
        QCOMPARE(form.winId(), id); // the same native window, not a new one
        QCOMPARE(form.pos(), place);

        QVERIFY(modOnTop::SetNotTopMost(form) != 0);
        QVERIFY(!form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(!form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.isVisible());
        QCOMPARE(form.winId(), id);
        QCOMPARE(form.pos(), place);

        // Twice on top from the button ends on top again.
        modOnTop::SetTopMost(form);
        modOnTop::SetTopMost(form);
        QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void onTopBeforeTheWindowIsShown() {
        Form form;
        QVERIFY(modOnTop::SetTopMost(form) != 0);
        QVERIFY(!form.isVisible());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(form.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void onTopRefusesAChildWidget() {
        Form form;
        QWidget child(&form);
        QCOMPARE(modOnTop::SetTopMost(child), 0);
        QVERIFY(!child.isWindow());
    }

    // ---- dragging ----

    // Without a window manager's move (the offscreen platform has none), the form follows
    // the pointer while the left button is down, and stops at the release.
    void dragFollowsThePointerUntilRelease() {
        Form form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* skin = &form;
        const QPoint pressAt(150, 230); // on the screen, inside the form
        QCursor::setPos(pressAt);
        QVERIFY(!modFrmMove::FormMove(form));

        const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, skin->mapFromGlobal(QPointF(global)), QPointF(global),
                              Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(skin, &event);
        };
        send(QEvent::MouseMove, pressAt + QPoint(40, -25), Qt::LeftButton);
        QCOMPARE(form.pos(), QPoint(140, 175));
        send(QEvent::MouseMove, pressAt + QPoint(-90, 300), Qt::LeftButton);
        QCOMPARE(form.pos(), QPoint(10, 500));
        send(QEvent::MouseButtonRelease, pressAt + QPoint(-90, 300), Qt::NoButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        send(QEvent::MouseMove, pressAt + QPoint(200, 200), Qt::NoButton);
        QCOMPARE(form.pos(), QPoint(10, 500));
    }
};

QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
