#include "frmMain.h"

#include "MainSettings.h"
#include "keyboard/Klavora.h"
#include "keyboard/MusicalNames.h"
#include "media/MMedia.h"
#include "modGeneral.h"
#include "platform/PropertyBag.h"
#include "platform/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <cmath>

namespace {
// Design captions of the glyph buttons (their symbol-font characters).
const char* const ButtonCaptions[29] = {"3", "4", "3", "4", "3", "4", "3", "<", "4", "r",
                                        "2", "0", "Digital", "Stop", "5", "6", "=", "4",
                                        "A", "B", "C", "G", "I", "H", "F", "1", "AT", "RP", "RD"};
const char* const PianoCaptions[17] = {"", "", "", "MIDI MAPPER", "1", "BASE", "", "", "",
                                       "", "", "", "MELOTRIX", "", "", "120", ""};
} // namespace

frmMain::frmMain(platform::Services& services) : services_(services) {
    setWindowTitle("Melotrix");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(DesignWidth, DesignHeight);
    // A new window goes where the system puts new windows: the middle of the main screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    BuildWidgets();
}

frmMain::~frmMain() { qApp->removeEventFilter(this); }

void frmMain::BuildWidgets() {
    picKlavora = new QWidget(this);
    picKlavora->setObjectName("picKlavora");
    picKlavora->setGeometry(0, 0, DesignWidth, DesignHeight);
    QPalette skin = picKlavora->palette();
    skin.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    skin.setColor(QPalette::WindowText, Qt::white);
    picKlavora->setPalette(skin);
    picKlavora->setAutoFillBackground(true);

    lstJukebox = new QListWidget(picKlavora);
    lstJukebox->setObjectName("lstJukebox");
    lstJukebox->setGeometry(8, 76, 464, 60);
    picPosition = new QWidget(picKlavora);
    picPosition->setObjectName("picPosition");
    picPosition->setGeometry(8, 138, 464, 8);
    lblJukeboxTip = new QLabel("Jukebox", picKlavora);
    lblJukeboxTip->setObjectName("lblJukeboxTip");
    lblJukeboxTip->setGeometry(8, 62, 80, 12);

    Klavora1 = new Klavora(services_, picKlavora);
    Klavora1->setObjectName("Klavora1");
    Klavora1->setGeometry(7, 76, 466, 74);
    // The main window keeps its keyboard on a shadow-coloured, single-bordered background.
    Klavora1->ReadProperties(platform::PropertyBag(
        QVariantMap{{"BackColor", 0x80000010u}, {"BorderStyle", 1}}));

    for (int i = 0; i < 3; ++i) {
        picPianoVolume[i] = new QWidget(picKlavora);
        picPianoVolume[i]->setObjectName(QString("picPianoVolume(%1)").arg(i));
        picPianoVolume[i]->setGeometry(8 + 10 * i, 8, 8, 62);
    }
    cboMusical = new QComboBox(picKlavora);
    cboMusical->setObjectName("cboMusical");
    cboMusical->setGeometry(120, 48, 240, 20);

    for (int i = 0; i < 29; ++i) {
        lblButton[i] = new QLabel(ButtonCaptions[i], picKlavora);
        lblButton[i]->setObjectName(QString("lblButton(%1)").arg(i));
        lblButton[i]->setAlignment(Qt::AlignCenter);
        lblButton[i]->setGeometry(i < 18 ? 40 + 24 * i : 8 + 20 * (i - 18), i < 18 ? 2 : 138, 20,
                                  12);
        lblButton[i]->setVisible(i < 18);
    }
    for (int i = 0; i < 17; ++i) {
        lblpiano[i] = new QLabel(PianoCaptions[i], picKlavora);
        lblpiano[i]->setObjectName(QString("lblpiano(%1)").arg(i));
    }
    lblpiano[3]->setGeometry(124, 18, 110, 12);
    lblpiano[4]->setGeometry(240, 18, 30, 12);
    lblpiano[5]->setGeometry(280, 18, 50, 12);
    lblpiano[12]->setGeometry(124, 32, 236, 14);
    lblpiano[12]->setAlignment(Qt::AlignCenter);
    lblpiano[15]->setGeometry(380, 32, 30, 12);

    for (int i = 0; i < 4; ++i) {
        Line[i] = new QFrame(picKlavora);
        Line[i]->setObjectName(QString("Line%1").arg(i + 1));
        Line[i]->setFrameShape(i % 2 == 0 ? QFrame::VLine : QFrame::HLine);
    }
    Line[0]->setGeometry(118, 14, 1, 34);
    Line[1]->setGeometry(118, 14, 246, 1);
    Line[2]->setGeometry(364, 14, 1, 34);
    Line[3]->setGeometry(118, 48, 246, 1);

    Jukebox = new MMedia(this);
    WireEvents();
    tmrMidiVolumeSet.setInterval(1000);
    tmrTempoFF.setInterval(500);
    tmrPositionFF.setInterval(500);
}

void frmMain::WireEvents() {
    qApp->installEventFilter(this); // key preview
    for (QWidget* w : lblButton) w->installEventFilter(this), w->setMouseTracking(true);
    for (QWidget* w : lblpiano) w->installEventFilter(this), w->setMouseTracking(true);
    picKlavora->installEventFilter(this);
    picKlavora->setMouseTracking(true);
    connect(Klavora1, &Klavora::MouseMove, this, &frmMain::Klavora1_MouseMove);
    connect(cboMusical, &QComboBox::currentIndexChanged, this, &frmMain::cboMusical_Click);
    connect(&tmrMidiVolumeSet, &QTimer::timeout, this, &frmMain::ClearHoverOutside);
}

void frmMain::SetNotTopMost() { setWindowFlag(Qt::WindowStaysOnTopHint, false); show(); }

// ---- start-up ----

void frmMain::Form_Load() {
    LoadMainSettings();
    if (shell_.OnTop) {
        SetTopMost();
        lblButton[10]->setText("1");
    }
    lblpiano[12]->setText("Reading");
    ShowMainWindow();
    if (!Klavora1->OnPiano()) {
        services_.alerts->message("Couldn't open Melotrix.", "Melotrix",
                                  platform::AlertIcon::Critical);
        CloseMainWindow();
        return;
    }
    tmrMidiVolumeSet.start();
    FillMusicalList();
    if (!shell_.KeyUse) {
        Klavora1->setKeyPlaying(false);
        lblButton[13]->setText("Play");
    }
    if (shell_.Tempo == 0) shell_.Tempo = 120;
    if (shell_.Time == 0) shell_.Time = 4;
    lblpiano[15]->setText(QString::number(shell_.Tempo));
    lblButton[17]->setText(QString::number(shell_.Time));
    TempoChange(100);
    lblpiano[12]->setText(Klavora1->DeviceChangeErr());
    Klavora1->PianoSetFocus();
}

void frmMain::LoadMainSettings() {
    MainSettings s;
    s.OnTop = shell_.OnTop;
    s.Position = pos();
    s.KeyUse = shell_.KeyUse;
    s.Tempo = shell_.Tempo;
    s.Time = shell_.Time;
    s.JukeboxAutoplay = Jukebox->Autoplay();
    s.JukeboxRepeat = Jukebox->Repeat();
    s.JukeboxRandom = shell_.JukeboxRandom;
    modGeneral::LoadSettings(services_.settingsFile, s);
    shell_.OnTop = s.OnTop;
    PlaceWindow(s.Position);
    shell_.KeyUse = s.KeyUse;
    shell_.Tempo = s.Tempo;
    shell_.Time = s.Time;
    Jukebox->setAutoplay(s.JukeboxAutoplay);
    Jukebox->setRepeat(s.JukeboxRepeat);
    shell_.JukeboxRandom = s.JukeboxRandom;
}

void frmMain::SaveMainSettings() {
    MainSettings s;
    s.OnTop = shell_.OnTop;
    s.Position = pos();
    s.KeyUse = shell_.KeyUse;
    s.Tempo = shell_.Tempo;
    s.Time = shell_.Time;
    s.JukeboxAutoplay = Jukebox->Autoplay();
    s.JukeboxRepeat = Jukebox->Repeat();
    s.JukeboxRandom = shell_.JukeboxRandom;
    modGeneral::SaveSettings(services_.settingsFile, s);
}

// A stored place on a monitor that is gone would lose the window: it then stays where the
// system puts a new window.
void frmMain::PlaceWindow(QPointF position) {
    const QPoint at(static_cast<int>(std::nearbyint(position.x())),
                    static_cast<int>(std::nearbyint(position.y())));
    const QRect wanted(at, size());
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect visible = screen->geometry().intersected(wanted);
        if (visible.width() >= 32 && visible.height() >= 16) {
            move(at);
            return;
        }
    }
}

void frmMain::SetTopMost() {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (shown) show();
}

void frmMain::FillMusicalList() {
    {
        const QSignalBlocker quiet(cboMusical); // the list starts with nothing selected
        cboMusical->clear();
        for (int n = 1; n <= 129; ++n) cboMusical->addItem(MusicalNames::SelectorName(n));
        cboMusical->setCurrentIndex(-1);
    }
    lblpiano[4]->setText(QString::number(Klavora1->Channel()));
    shell_.CurrentMusical = Klavora1->GetChannelMusical();
    cboMusical->setCurrentIndex(shell_.CurrentMusical - 1);
}

void frmMain::TempoChange(int /*button*/) {
    shell_.Tempo = std::clamp<std::int16_t>(shell_.Tempo, 12, 240);
    lblpiano[15]->setText(QString::number(shell_.Tempo));
    tmrTempo.setInterval(60000 / shell_.Tempo);
}

void frmMain::ShowMainWindow() { show(); }

void frmMain::CloseMainWindow() {
    hide();
    Form_Unload();
}

// ---- shutdown ----

void frmMain::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    if (shell_.JukeboxMode) Jukebox->mmClose();
    SaveMainSettings();
    if (shell_.TempoOn) tmrTempo.stop();
    Klavora1->OffPiano();
    tmrMidiVolumeSet.stop();
    QApplication::quit();
}

void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}
