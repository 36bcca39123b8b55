#pragma once
// frmMain: the program's one window. Loading it runs the start-up sequence; unloading it
// runs the shutdown sequence and ends the program.

#include "ShellState.h"

#include <QCursor>
#include <QTimer>
#include <QWidget>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class Klavora;
class MMedia;
namespace platform {
struct Services;
}

class frmMain : public QWidget {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 480;
    static constexpr int DesignHeight = 153;

    explicit frmMain(platform::Services& services);
    ~frmMain() override;

    void Form_Load();
    void Form_Unload();
    void ShowMainWindow();
    void CloseMainWindow();

    ShellState& shell() { return shell_; }
    bool unloaded() const { return unloaded_; }

    // Widgets
    QWidget* picKlavora = nullptr;
    Klavora* Klavora1 = nullptr;
    QListWidget* lstJukebox = nullptr;
    QWidget* picPosition = nullptr;
    QLabel* lblJukeboxTip = nullptr;
    std::array<QWidget*, 3> picPianoVolume{};
    QComboBox* cboMusical = nullptr;
    std::array<QLabel*, 29> lblButton{};
    std::array<QLabel*, 17> lblpiano{};
    std::array<QFrame*, 4> Line{};
    QCursor imgMouseUp, imgMouseDown;
    QTimer tmrTempo, tmrTempoFF, tmrPositionFF, tmrMidiVolumeSet;
    MMedia* Jukebox = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildWidgets();
    void PlaceWindow(QPointF position);
    void LoadMainSettings();
    void SaveMainSettings();
    void SetTopMost();
    void FillMusicalList();
    void TempoChange(int button);

    platform::Services& services_;
    ShellState shell_;
    bool unloaded_ = false;
};
