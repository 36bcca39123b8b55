#pragma once
// The jukebox's links to the main window: the position bar picture, the panel that shows the
// playlist's state on the list, the title label and the bar, and the media control as the
// jukebox drives it.

#include "media/MMedia.h"
#include "media/modJukebox.h"
#include "widgets/SkinnedWidget.h"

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
    const QImage& picture() const { return picture_; }

protected:
    void paint(QPainter& painter) override;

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

// The window's media control Jukebox behind the jukebox's view of a media control.
class JukeboxMediaControl : public JukeboxMedia {
public:
    explicit JukeboxMediaControl(MMedia& media) : media_(media) {}
    bool fPlay() const override { return media_.fPlay(); }
    QString MediaType() const override { return media_.MediaType(); }
    void setFileName(const QString& sTheFile) override { media_.setFileName(sTheFile); }
    float Length() override { return media_.Length(); }
    float Position() override { return media_.Position(); }
    void setPosition(float nPosition) override { media_.setPosition(nPosition); }
    void mmPlay() override { media_.mmPlay(); }
    void mmPause() override { media_.mmPause(); }
    void mmStop() override { media_.mmStop(); }
    void mmClose() override { media_.mmClose(); }
    bool Repeat() const override { return media_.Repeat(); }
    bool Autoplay() const override { return media_.Autoplay(); }

private:
    MMedia& media_;
};
