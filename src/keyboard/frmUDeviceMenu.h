#pragma once
// The keyboard's hidden menu form: the device list and the channel list, never shown, and the
// "Key" context menu of the on-screen keys. Its entries show the keyboard state (captions and
// tick marks) and hold none of it; a chosen entry leaves as a request.

#include <QWidget>
#include <array>

class QAction;
class QMenu;
class KeyboardState;

class frmUDeviceMenu : public QWidget {
    Q_OBJECT
public:
    explicit frmUDeviceMenu(const KeyboardState& state);
    ~frmUDeviceMenu() override;

    QMenu* midi_device = nullptr;
    QMenu* channelOption = nullptr;
    QMenu* mnuKey = nullptr;
    std::array<QMenu*, 4> mnuPiano{};
    std::array<QAction*, 11> device{};
    std::array<QAction*, 16> chan{};
    std::array<QAction*, 3> mnuKeyboard{};
    std::array<QAction*, 15> mnuPianoCode{};
    std::array<QAction*, 4> mnuPianoPlay{};
    std::array<QAction*, 2> mnuKeySetting{};
    std::array<QAction*, 4> mnuKeySet{};

    // Captions and ticks from the state; each menu does this as it opens.
    void ShowState();

signals:
    void device_Click(int Index);
    void chan_Click(int Index);
    void mnuKeyboard_Click(int Index);
    void mnuPianoCode_Click(int Index);
    void mnuKeySet_Click(int Index);

private:
    void BuildDeviceMenus();
    void BuildKeyMenu();
    const KeyboardState& state_;
};
