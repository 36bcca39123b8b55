#pragma once
// frmOption: the hidden form that carries the CD player, the popup menu's CD part and the
// one-second timer that shows the CD's state in the main window's tip bar. The popup itself,
// with its other commands, is the main window's.

#include <QList>
#include <QTimer>
#include <QWidget>
#include <array>

class CDplayer;
class QAction;
class QMenu;
namespace platform {
struct Services;
}

class frmOption : public QWidget {
    Q_OBJECT
public:
    // Without services the CD is left alone.
    explicit frmOption(QWidget* parent = nullptr);
    frmOption(platform::Services& services, QWidget* parent);

    // Loading the form: on top when the main window is.
    void Form_Load(bool onTop);
    // The CD player on (polling every interval ms) at start-up, off at shutdown.
    void StartCD(int interval);
    void StopCD();
    // The CD part of a popup: its submenu goes in, and opening the popup brings it up to date.
    void AddCDMenuTo(QMenu& popup);

    CDplayer* CDplayer1 = nullptr;
    QMenu* mnuCDPlayback = nullptr;
    std::array<QAction*, 15> mnuCDPlay{};
    QMenu* mnuCDTracksMenu = nullptr; // the submenu of mnuCDPlay(7)
    QList<QAction*> mnuCDTracks;
    QTimer tmrCDUpdate;
    bool CDStatusShown = false;

    void CDPlayControlEnabled();
    void FillTrackMenu();
    void ShowCDStatus();
    void tmrCDUpdate_Timer();
    void mnuCDPlay_Click(int index);
    void mnuCDTracks_Click(int index);

signals:
    // The selector comes back and the keyboard gets the focus (after every CD command).
    void AttachMusicalComboRequested();
    // What the main window's tip bar shows.
    void TipText(const QString& text);

private:
    void BuildMenu();
};
