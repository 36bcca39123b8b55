#pragma once
// JukeboxCommands: the jukebox's side of the main window, one of frmMain's parts. It serves the
// switch between the keyboard and the jukebox, the transport buttons (play, pause, stop, the
// file and position steps, open, and the modes), the jukebox's list, title and position bar,
// and the open dialog. The CD player is the options form's (media/frmOption). The window owns
// the widgets, the media control and the jukebox; this part works them. The handlers and
// commands keep the window's names.

#include <memory>

class clsCommonDialog;
class frmMain;
struct JukeboxChoice;

class JukeboxCommands {
public:
    explicit JukeboxCommands(frmMain& window);
    ~JukeboxCommands();

    // The menu's "Jukebox" (in jukebox mode "Piano"): the keyboard hides and the jukebox's
    // controls show, or back.
    void mnuJukebox_Click();
    void SwitchJukeboxMode();

    // The jukebox's widgets
    void lstJukebox_Click();
    void lstJukebox_MouseDown(int button);
    void lstJukebox_MouseMove();
    void lstJukebox_MouseUp(int button);
    void lblJukeboxTip_MouseDown(int button);
    void lblJukeboxTip_MouseMove();
    void lblJukeboxTip_MouseUp(int button);
    void picPosition_MouseDown(int button, float x);
    void picPosition_MouseMove(int button, float x);
    void picPosition_MouseUp(int button, float x);
    // The open dialog of the jukebox's open button: the chosen file, or nothing when
    // cancelled. It starts where the last one ended, with the filter chosen last.
    JukeboxChoice ShowJukeboxOpenDialog();

    // The transport buttons' commands, run from their rows
    void PlayCommand();
    void PauseCommand();
    void StopCommand();
    void PrevFileCommand();
    void RewindPress();
    void RewindCommand();
    void ForwardPress();
    void ForwardCommand();
    void NextFileCommand();
    void OpenCommand();
    void AutoPlayCommand();
    void RepeatCommand();
    void RandomPlayCommand();

private:
    frmMain& w_;
    std::unique_ptr<clsCommonDialog> commonDialog_; // the program's one file dialog
};
