#include "MainWindowRig.h"

#include <QTest>

void MainWindowRig::newServices() {
    w.reset();
    t = std::make_unique<doubles::TestServices>();
}

frmMain& MainWindowRig::make() {
    w = std::make_unique<frmMain>(t->services);
    return *w;
}

void MainWindowRig::load() {
    w->Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (t->midi) t->midi->sent.clear(); // a test may have put its own output in
}

void MainWindowRig::start() {
    newServices();
    make();
    load();
}
