#include "frmOption.h"

#include <QAction>
#include <QMenu>

frmOption::frmOption(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle("Melotrix preferences...");
    mnuFile = new QMenu("&File", this);
    mnuJukebox = mnuFile->addAction("Jukebox");
    mnuSep1 = mnuFile->addSeparator();
    mnuClose = mnuFile->addAction("&Close");
    connect(mnuJukebox, &QAction::triggered, this, &frmOption::JukeboxRequested);
    connect(mnuClose, &QAction::triggered, this, &frmOption::CloseRequested);
}
