/*
 * Wraps a frmMain by reference and reads its members at the moment of each call, so a test sees
 * the window's present widgets and parts. The accessors hand out plain pointers and pass an index
 * on without a range check of their own.
 */
#pragma once
// The tests' one way to the main window's widgets and the parts it owns.

#include "app/GlyphButton.h"
#include "app/JukeboxCommands.h"
#include "app/MainMenu.h"
#include "app/Metronome.h"
#include "app/StripCommands.h"
#include "app/frmMain.h"
#include "keyboard/Klavora.h"
#include "media/JukeboxPanel.h"
#include "media/MMedia.h"
#include "media/frmOption.h"
#include "media/modJukebox.h"
#include "volume/VolumeBar.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>

struct frmMainTestAccess {
    // The window must outlive this object, which holds no copy of it.
    frmMain& w;
    GlyphButton* button(int index) const { return w.lblButton[index]; }
    QLabel* label(int index) const { return w.lblpiano[index]; }
    QComboBox* selector() const { return w.cboMusical; }
    Klavora* keyboard() const { return w.Klavora1; }
    // Goes through mnuFile, so that menu must exist before the call.
    QAction* jukeboxMenu() const { return w.mnuFile->mnuJukebox; }
    VolumeBar* volumeBar(int index) const { return w.picPianoVolume[index]; }
    QListWidget* jukeboxList() const { return w.lstJukebox; }
    QLabel* jukeboxTitle() const { return w.lblJukeboxTip; }
    PositionBarView* positionBar() const { return w.picPosition; }
    MMedia* media() const { return w.Jukebox; }
    modJukebox* jukebox() const { return w.jukebox_; }
    Metronome* metronome() const { return w.metronome_; }
    frmOption* option() const { return w.option_; }
};
