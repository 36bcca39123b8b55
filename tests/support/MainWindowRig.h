#pragma once
// The main window on recording services, as the window tests build it: the services first,
// where a test may swap a double or write the settings file, then the window, then its
// start-up. A test class takes it as a base, so its cases read t, w and window().

#include "Doubles.h"
#include "frmMainTestAccess.h"

#include <memory>

struct MainWindowRig {
    // Recording services anew; a window made on the ones before is closed first.
    void newServices();
    // The window on the services, not started yet.
    frmMain& make();
    // The window's start-up (Form_Load), a wait until it shows, and what start-up sent
    // forgotten.
    void load();
    // All three, for the cases that take the window as it starts.
    void start();

    frmMainTestAccess window() const { return {*w}; }

    std::unique_ptr<doubles::TestServices> t;
    std::unique_ptr<frmMain> w;
};
