#include "modJukebox.h"

#include "platform/modRandom.h"
#include "widgets/SystemColors.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <cmath>

const QString modJukebox::OpenFilter =
    QStringLiteral("Melotrix files(*.mid;*.wav;*.avi)|*.mid;*.wav;*.avi|Midi files(*.mid)|*.mid|"
                   "Wave files (*.wav)|*.wav|Video files (*.avi)|*.avi");

namespace PositionBar {

void DrawPositionBarAt(QImage& picture, double x) {
    picture.fill(Qt::black);
    QPainter painter(&picture);
    const QColor ink = platform::SystemColor(platform::SysColor::Window);
    painter.setPen(ink);
    if (std::isfinite(x) && x > 0) {
        // A filled box from (0, 0) to (x, 7), corners included, as the scale's pixels are;
        // x to the nearest pixel, halves to the even neighbour (the default rounding mode).
        const int right = int(std::nearbyint(std::min(x, double(Width))));
        painter.fillRect(QRect(QPoint(0, 0), QPoint(right, 7)), ink);
    }
    painter.drawLine(0, 16, Width, 16);
    const std::pair<double, int> ticks[] = {{0, 9}, {34.5, 13}, {69, 11}, {103.5, 13}, {137, 9}};
    for (const auto& [tx, ty] : ticks)
        painter.drawLine(QPointF(tx, ty), QPointF(tx, 16));
}

void DrawPositionBar(QImage& picture, double length, double position) {
    // A length of 0 has no fill: the scale alone.
    DrawPositionBarAt(picture, length > 0 ? Width * position / length : 0);
}

float SeekTarget(double x, double length, double maximum) {
    double target = std::trunc(length * x / Width);
    if (!std::isfinite(target) || target < 0)
        target = 0;
    else if (target > maximum)
        target = maximum;
    return float(target);
}

} // namespace PositionBar

modJukebox::modJukebox(JukeboxMedia& media, JukeboxView& view, QObject* parent)
    : QObject(parent), media_(media), view_(view) {
    tmrPositionFF_.setInterval(500);
    connect(&tmrPositionFF_, &QTimer::timeout, this, &modJukebox::tmrPositionFF_Timer);
}

void modJukebox::OpenJukeboxFile() {
    if (!openDialog_) return;
    const JukeboxChoice choice = openDialog_();
    if (choice.fileName.isEmpty()) return;                             // cancelled: nothing changes
    if (!LoadJukeboxFolder(choice.fileName, choice.fileTitle)) return; // a newer open won
    media_.setFileName(choice.fileName);
    view_.DrawBar(media_.Length(), 0);
    loaded_ = true;
}

bool modJukebox::LoadJukeboxFolder(const QString& fullName, const QString& fileTitle) {
    const unsigned generation = ++loadGeneration_;
    title_ = fileTitle;
    // The extension after the last dot, so "01.Intro.mid" lists the other .mid files.
    const int dot = fileTitle.lastIndexOf(QLatin1Char('.'));
    ext_ = dot < 0 ? QString() : fileTitle.mid(dot + 1).toLower();
    // The folder keeps its case: on this file system another case names another folder.
    folder_ = QFileInfo(fullName).absolutePath();
    if (!folder_.endsWith(QLatin1Char('/'))) folder_ += QLatin1Char('/');

    view_.ClearList();
    view_.FreezeList(true);
    view_.PumpEvents();
    if (generation != loadGeneration_) return false;
    files_ = ScanJukeboxFolder(folder_, QStringLiteral("*.") + ext_);
    view_.ShowTitle(title_);
    // Entries go in in slices with window events between them, so a big folder keeps the
    // window painting; a load or clear that runs meanwhile takes over the list.
    constexpr int Slice = 256;
    for (int from = 0; from < files_.size(); from += Slice) {
        view_.PumpEvents();
        if (generation != loadGeneration_) return false;
        view_.AddEntries(files_.mid(from, Slice));
    }
    for (int i = 0; i < files_.size(); ++i) {
        if (files_[i].toUpper() == title_.toUpper()) {
            index_ = i;
            view_.SelectEntry(i);
            break;
        }
    }
    view_.FreezeList(false);
    return true;
}

QStringList modJukebox::ScanJukeboxFolder(const QString& folder, const QString& pattern) {
    QDir dir(folder);
    if (!dir.exists()) return {};
    // Files and links to files; broken links and everything else are left out.
    return dir.entryList({pattern}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
}

void modJukebox::OpenEntry(bool select) {
    if (index_ < 0 || index_ >= files_.size()) return;
    view_.ShowTitle(files_[index_]);
    if (select) view_.SelectEntry(index_);
    media_.setFileName(folder_ + files_[index_]);
}

void modJukebox::PlaySelectedFile() {
    const int selected = view_.SelectedEntry();
    if (selected < 0 || selected >= files_.size()) return;
    index_ = selected;
    OpenEntry(false);
}

void modJukebox::PlayNextFile(bool bPrevious) {
    if (files_.isEmpty()) return; // nothing to open
    const int last = int(files_.size()) - 1;
    if (bPrevious)
        index_ = index_ <= 0 ? last : index_ - 1;
    else
        index_ = index_ >= last ? 0 : index_ + 1;
    OpenEntry(true);
}

void modJukebox::PlayRandomFile() {
    if (files_.isEmpty()) return;
    index_ = modRandom::RandomIndex(int(files_.size()) - 1, index_);
    OpenEntry(true);
}

void modJukebox::StepJukeboxPosition(int button) {
    if (media_.fPlay()) {
        media_.mmPause();
        pausedForSeek_ = true;
    }
    const QString type = media_.MediaType();
    const float step = type == QLatin1String("WaveAudio") ? 500.f : 10.f;
    const float target = media_.Position() + (button == RewindButton ? -step : step);
    // The device refuses a place beyond either end and stays where it was.
    if (target < 0 || target > media_.Length()) return;
    media_.setPosition(target);
}

void modJukebox::PositionRepeat(int button, bool on) {
    repeatButton_ = button;
    repeatOn_ = on;
    tmrPositionFF_.setInterval(500);
    if (on)
        tmrPositionFF_.start();
    else
        tmrPositionFF_.stop();
}

void modJukebox::tmrPositionFF_Timer() {
    if (repeatOn_) StepJukeboxPosition(repeatButton_);
    if (tmrPositionFF_.interval() != 5) tmrPositionFF_.setInterval(5);
}

void modJukebox::StepButtonUp(int button) {
    if (!loaded_) return;
    PositionRepeat(button, false);
    StepJukeboxPosition(button);
    if (pausedForSeek_) {
        media_.mmPlay();
        pausedForSeek_ = false;
    }
}

void modJukebox::SeekPositionBar(double x, float length) {
    const float target = PositionBar::SeekTarget(x, length, media_.Length());
    media_.setPosition(target);
    view_.DrawBar(length, target);
}

void modJukebox::Jukebox_PositionChange(float nPosition) {
    const float length = media_.Length();
    view_.DrawBar(length, nPosition);
    if (nPosition != length) return;
    media_.mmStop();
    if (media_.Repeat()) return; // the control's own timer plays it again
    if (random_) {
        if (loaded_) PlayRandomFile();
    } else if (media_.Autoplay() && loaded_) {
        PlayNextFile(false);
    }
}

void modJukebox::lstJukebox_Click() {
    if (loaded_) PlaySelectedFile();
}

void modJukebox::UnloadJukebox() {
    ++loadGeneration_; // a load still letting events run gives up
    media_.mmClose();
    view_.ClearList();
    view_.FreezeList(false);
    files_.clear();
    loaded_ = false;
    PositionRepeat(repeatButton_, false);
}
