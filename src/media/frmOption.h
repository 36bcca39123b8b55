#pragma once
// frmOption: the hidden form that carries the CD player, the program's popup menu and the
// one-second timer that shows the CD's state in the main window's tip bar.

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

    CDplayer* CDplayer1 = nullptr;
    QMenu* mnuFile = nullptr;
    QMenu* mnuCDPlayback = nullptr;
    std::array<QAction*, 15> mnuCDPlay{};
    QMenu* mnuCDTracksMenu = nullptr; // the submenu of mnuCDPlay(7)
    QList<QAction*> mnuCDTracks;
    QAction* mnuJukebox = nullptr;
    QAction* mnuAbout = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuClose = nullptr;
    QTimer tmrCDUpdate;
    bool CDStatusShown = false;

    void CDPlayControlEnabled();
    void FillTrackMenu();
    void ShowCDStatus();
    void tmrCDUpdate_Timer();
    void mnuCDPlay_Click(int index);
    void mnuCDTracks_Click(int index);

signals:
    void JukeboxRequested();
    void AboutRequested();
    void CloseRequested();
    // The selector comes back and the keyboard gets the focus (after every CD command).
    void AttachMusicalComboRequested();
    // What the main window's tip bar shows.
    void TipText(const QString& text);

private:
    void BuildMenu();
};
