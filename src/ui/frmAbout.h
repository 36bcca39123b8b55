#pragma once
// frmAbout: the About box. It names the program and its version, shows the copyright, contact
// and usage lines, and offers OK and System Info. The main window's part around it (the
// metronome's pause, the demo's stop, the selector given back) comes in through its hooks.

#include <QDialog>
#include <cstdint>
#include <functional>

class ActvLabel;
class Label3D;
class QLabel;
namespace platform {
class Alerts;
}

// What the main window does around the box. Every hook may be left empty.
struct AboutHooks {
    std::function<void(QWidget*)> makeTopMost;       // the always-on-top routine, on load
    std::function<void(bool paused)> pauseMetronome; // load: true; unload: false
    std::function<bool()> jukeboxMode;
    std::function<bool()> demoPlay;           // the keyboard's DemoPlay
    std::function<void()> offDemoPlay;        // the keyboard's OffDemoPlay
    std::function<void()> attachMusicalCombo; // selector back, flat, keyboard focused
};

class frmAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr int WidthTwips = 3900;
    static constexpr int HeightTwips = 2805;
    static const char* const NoSysInfoText;

    frmAbout(platform::Alerts& alerts, AboutHooks hooks, int versionMajor, int versionMinor,
             QWidget* owner = nullptr);
    ~frmAbout() override;

    // Key codes are virtual-key codes: O (79) and Enter (13) are OK, S (83) System Info.
    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift);
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();

    QLabel* picIcon = nullptr;
    Label3D* lblTitle = nullptr;
    Label3D* lblVersion = nullptr;
    Label3D* lblCopyRight = nullptr;
    ActvLabel* lblEmail = nullptr;
    QWidget* Picture1 = nullptr;
    QLabel* lblDescription = nullptr;
    ActvLabel* cmdOK = nullptr;
    ActvLabel* cmdSysInfo = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load(int versionMajor, int versionMinor);
    void Form_Unload();
    void Unload();

    platform::Alerts& alerts_;
    AboutHooks hooks_;
    bool unloaded_ = false;
};
