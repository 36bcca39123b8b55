#include "MainMenu.h"

#include "media/frmOption.h"
#include "platform/desktop/TextFonts.h"

MainMenu::MainMenu(frmOption& option, QWidget* parent) : QMenu("&File", parent) {
    option.AddCDMenuTo(*this);
    mnuJukebox = addAction("Jukebox");
    mnuAbout = addAction("&About Melotrix...");
    mnuSep1 = addSeparator();
    mnuClose = addAction("&Close");
    // Popups do not inherit their parent's font: the menu gets the program's faces.
    setFont(platform::TextFonts::WithLatinFirst(font()));
    connect(mnuJukebox, &QAction::triggered, this, &MainMenu::jukeboxChosen);
    connect(mnuAbout, &QAction::triggered, this, &MainMenu::aboutChosen);
    connect(mnuClose, &QAction::triggered, this, &MainMenu::closeChosen);
}
