#include "frmOption.h"

#include <QAction>
#include <QMenu>

frmOption::frmOption(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setWindowTitle("Melotrix preferences...");
    mnuFile = new QMenu("&File", this);
    mnuClose = mnuFile->addAction("&Close");
    connect(mnuClose, &QAction::triggered, this, &frmOption::CloseRequested);
}
