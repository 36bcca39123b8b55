#pragma once
// WindowCommands: the window's own behaviours, one of frmMain's parts: the popup menu, the
// About box, the readme, moving the window by its skin, on top and the icon. Opening and
// closing the window (its flight, start-up and shutdown) stay frmMain's. The handlers and
// commands keep the window's names.

class frmMain;

class WindowCommands {
public:
    explicit WindowCommands(frmMain& window);

    // The popup menu at the pointer, keys held now let go first.
    void ShowMainMenu();
    // The About box, with the demo playing while it is open (keyboard mode, a working device).
    void mnuAbout_Click();
    void OpenReadme(int kind);

    // The skin's background: a left press moves the window, a right click opens the menu.
    void picKlavora_MouseDown(int button);
    void picKlavora_MouseMove();
    void picKlavora_MouseUp(int button);

    // The window buttons' commands, run from their rows (Close is frmMain::CloseMainWindow)
    void OnTopCommand();
    void IconCommand();

private:
    frmMain& w_;
    bool aboutShown_ = false; // the About command runs, from the demo's start to the close
};
