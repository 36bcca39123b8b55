#pragma once
// modJukebox: the jukebox's playlist of one folder, the moves through it, the end-of-file rule
// and the position steps. Window-free: it drives the media control through JukeboxMedia and
// shows what it does through JukeboxView, so the main window only wires widgets to it.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

class QImage;

// What the jukebox asks of the media control.
class JukeboxMedia {
public:
    virtual ~JukeboxMedia() = default;
    virtual bool fPlay() const = 0;
    virtual QString MediaType() const = 0;
    virtual void setFileName(const QString& sTheFile) = 0;
    virtual float Length() = 0;
    virtual float Position() = 0;
    virtual void setPosition(float nPosition) = 0;
    virtual void mmPlay() = 0;
    virtual void mmPause() = 0;
    virtual void mmStop() = 0;
    virtual void mmClose() = 0;
    virtual bool Repeat() const = 0;
    virtual bool Autoplay() const = 0;
};

// What the jukebox shows: the list, the title label, the position bar.
class JukeboxView {
public:
    virtual ~JukeboxView() = default;
    virtual void ClearList() = 0;
    virtual void FreezeList(bool frozen) = 0;
    virtual void AddEntries(const QStringList& names) = 0;
    virtual void SelectEntry(int index) = 0;
    virtual int SelectedEntry() const = 0;
    virtual void ShowTitle(const QString& text) = 0;
    virtual void DrawBar(float length, float position) = 0; // DrawPositionBar on picPosition
    virtual void PumpEvents() = 0;                          // let pending window events run
};

// The open dialog's answer: the full file name and the title; both empty when cancelled.
struct JukeboxChoice {
    QString fileName;
    QString fileTitle;
};

// The bar's geometry and its two rules, on a 138 x 17 picture.
namespace PositionBar {
constexpr int Width = 138;
constexpr int Height = 17;
// Paints the bar filled up to pixel x, with the scale, in the window-background colour on black.
void DrawPositionBarAt(QImage& picture, double x);
// The same for a position of a length; a length of 0 draws the scale alone.
void DrawPositionBar(QImage& picture, double length, double position);
// The position under pixel x of a bar for the length, clamped to 0..maximum.
float SeekTarget(double x, double length, double maximum);
} // namespace PositionBar

class modJukebox : public QObject {
    Q_OBJECT
public:
    static constexpr int RewindButton = 22;
    static constexpr int ForwardButton = 23;
    // The file types the open dialog offers, as the dialog's filter.
    static const QString OpenFilter;

    modJukebox(JukeboxMedia& media, JukeboxView& view, QObject* parent = nullptr);

    // The open dialog; tests and the main window set it.
    void setOpenDialog(std::function<JukeboxChoice()> dialog) { openDialog_ = std::move(dialog); }

    void OpenJukeboxFile();
    // False when a newer load or a clear took over while window events ran.
    bool LoadJukeboxFolder(const QString& fullName, const QString& fileTitle);
    // Accepted files of the folder matching "*.ext" (any case), in name order without regard to
    // case: regular files and links to them.
    static QStringList ScanJukeboxFolder(const QString& folder, const QString& pattern);
    void PlaySelectedFile();
    void PlayNextFile(bool bPrevious);
    void PlayRandomFile();
    void StepJukeboxPosition(int button);
    void PositionRepeat(int button, bool on);
    void SeekPositionBar(double x, float length);
    // The media control's PositionChange.
    void Jukebox_PositionChange(float nPosition);
    // The switch back to the keyboard: media closed, list cleared, nothing loaded.
    void UnloadJukebox();

    // The list's click, and the step buttons' release (22 and 23).
    void lstJukebox_Click();
    void StepButtonUp(int button);

    // State, read only (the program reads JukeboxLoaded and JukeboxRandom; the rest are the
    // module's state as its design names it, part of its interface)
    const QStringList& JukeboxFiles() const { return files_; }
    int JukeboxCount() const { return int(files_.size()); }
    int JukeboxIndex() const { return index_; }
    QString JukeboxFolder() const { return folder_; }
    QString JukeboxTitle() const { return title_; }
    QString JukeboxExt() const { return ext_; }
    bool JukeboxLoaded() const { return loaded_; }
    bool JukeboxRandom() const { return random_; }
    void setJukeboxRandom(bool on) { random_ = on; }
    bool PausedForSeek() const { return pausedForSeek_; }
    bool PositionRepeatOn() const { return repeatOn_; }
    int PositionRepeatButton() const { return repeatButton_; }
    QTimer& tmrPositionFF() { return tmrPositionFF_; }

private:
    void OpenEntry(bool select);
    void tmrPositionFF_Timer();

    JukeboxMedia& media_;
    JukeboxView& view_;
    std::function<JukeboxChoice()> openDialog_;
    QStringList files_;
    int index_ = 0;
    QString folder_, title_, ext_;
    bool loaded_ = false;
    bool random_ = false;
    bool pausedForSeek_ = false;
    int repeatButton_ = 0;
    bool repeatOn_ = false;
    unsigned loadGeneration_ = 0; // bumped by every load and clear
    QTimer tmrPositionFF_;
};
