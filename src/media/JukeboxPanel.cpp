#include "JukeboxPanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>

PositionBarView::PositionBarView(QWidget* parent)
    : platform::SkinnedWidget(0, parent),
      picture_(PositionBar::Width, PositionBar::Height, QImage::Format_RGB32) {
    setObjectName(QStringLiteral("picPosition"));
    setMouseTracking(true); // a move without a button shows the bar's tip
    // A new QImage has undefined pixels, which a repaint before the first draw would show.
    picture_.fill(Qt::black);
}

void PositionBarView::DrawPositionBar(double length, double position) {
    PositionBar::DrawPositionBar(picture_, length, position);
    update();
}

void PositionBarView::DrawPositionBarAt(double x) {
    PositionBar::DrawPositionBarAt(picture_, x);
    update();
}

void PositionBarView::paint(QPainter& painter) {
    painter.drawImage(0, 0, picture_);
}

void JukeboxPanel::ClearList() {
    list_.clear();
}

void JukeboxPanel::FreezeList(bool frozen) {
    list_.setUpdatesEnabled(!frozen);
}

void JukeboxPanel::AddEntries(const QStringList& names) {
    list_.addItems(names);
}

void JukeboxPanel::SelectEntry(int index) {
    list_.setCurrentRow(index);
}

int JukeboxPanel::SelectedEntry() const {
    return list_.currentRow();
}

void JukeboxPanel::ShowTitle(const QString& text) {
    title_.setText(text);
}

void JukeboxPanel::DrawBar(float length, float position) {
    bar_.DrawPositionBar(length, position);
}

void JukeboxPanel::PumpEvents() {
    QCoreApplication::processEvents();
}
