#pragma once
// MainMenu: the program's popup menu, mnuFile: the options form's CD part, then the switch
// between the keyboard and the jukebox, the About box and the close command.

#include <QMenu>

class frmOption;

class MainMenu : public QMenu {
    Q_OBJECT
public:
    MainMenu(frmOption& option, QWidget* parent);

    QAction* mnuJukebox = nullptr; // "Jukebox" in keyboard mode, "Piano" in jukebox mode
    QAction* mnuAbout = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuClose = nullptr;

signals:
    void jukeboxChosen();
    void aboutChosen();
    void closeChosen();
};
