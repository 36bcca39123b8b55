#pragma once
// The jukebox's widgets: the position bar picture and the panel that shows the playlist's
// state on the list, the title label and the bar.

#include "media/modJukebox.h"
#include "platform/SkinnedWidget.h"

#include <QImage>

class QLabel;
class QListWidget;

// picPosition: the 138 x 17 bar; it keeps its drawing between repaints.
class PositionBarView : public platform::SkinnedWidget {
    Q_OBJECT
public:
    explicit PositionBarView(QWidget* parent = nullptr);
    void DrawPositionBar(double length, double position);
    void DrawPositionBarAt(double x);
    const QImage& Picture() const { return picture_; }

protected:
    void Paint(QPainter& painter) override;

private:
    QImage picture_;
};

class JukeboxPanel : public JukeboxView {
public:
    JukeboxPanel(QListWidget& list, QLabel& title, PositionBarView& bar)
        : list_(list), title_(title), bar_(bar) {}
    void ClearList() override;
    void FreezeList(bool frozen) override;
    void AddEntries(const QStringList& names) override;
    void SelectEntry(int index) override;
    int SelectedEntry() const override;
    void ShowTitle(const QString& text) override;
    void DrawBar(float length, float position) override;
    void PumpEvents() override;

private:
    QListWidget& list_;
    QLabel& title_;
    PositionBarView& bar_;
};
