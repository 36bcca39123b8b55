#pragma once
// frmOption: the hidden form that carries the program's popup menu.

#include <QWidget>

class QAction;
class QMenu;

class frmOption : public QWidget {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);

    QMenu* mnuFile = nullptr;
    QAction* mnuJukebox = nullptr;
    QAction* mnuSep1 = nullptr;
    QAction* mnuClose = nullptr;

signals:
    void JukeboxRequested();
    void CloseRequested();
};
