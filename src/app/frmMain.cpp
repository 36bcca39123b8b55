// frmMain: building the window and wiring its widgets to the handlers of its parts, start-up
// and shutdown, the settings.

#include "frmMain.h"
#include "platform/modRandom.h"

#include "CloseMessages.h"
#include "GlyphButton.h"
#include "GlyphPainter.h"
#include "JukeboxCommands.h"
#include "MainMenu.h"
#include "MainSettings.h"
#include "Metronome.h"
#include "RecordCommand.h"
#include "SkinLayout.h"
#include "SkinPainter.h"
#include "StripCommands.h"
#include "Tips.h"
#include "WindowCommands.h"
#include "WindowPlacement.h"
#include "keyboard/KeyboardInstrument.h"
#include "keyboard/Klavora.h"
#include "keyboard/KlavoraVolume.h"
#include "media/JukeboxPanel.h"
#include "media/MMedia.h"
#include "media/frmOption.h"
#include "media/modJukebox.h"
#include "modButtonDownUp.h"
#include "modClipCousor.h"
#include "modFormAni.h"
#include "modGeneral.h"
#include "modOnTop.h"
#include "platform/PropertyBag.h"
#include "platform/Services.h"
#include "platform/audio/OutputDiagnostics.h"
#include "platform/desktop/LiveToolTip.h"
#include "volume/VolumeBars.h"
#include "widgets/PointerPictures.h"
#include "widgets/SystemColors.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

frmMain::frmMain(platform::Services& services)
    : services_(services), strip_(std::make_unique<StripCommands>(*this)),
      jukeboxCommands_(std::make_unique<JukeboxCommands>(*this)),
      windowCommands_(std::make_unique<WindowCommands>(*this)) {
    setWindowTitle("Melotrix");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(SkinLayout::Window.size());
    // A new window goes where the system puts new windows: the middle of the main screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    BuildWidgets();
    PrepareFirstPaint();
}

// The strip's glyphs and labels drawn once into a scratch picture before the event loop runs:
// the window thread's fonts and glyphs are set up then, not in the first frame after the
// opening animation, where they held the loop for about 5 ms.
void frmMain::PrepareFirstPaint() {
    QImage scratch(size(), QImage::Format_ARGB32_Premultiplied);
    for (QWidget* child : picKlavora->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != Klavora1 && !child->isHidden()) child->render(&scratch, child->pos());
}

// The selector and the jukebox list draw with selectorStyle_, a member that goes before the
// child widgets do.
frmMain::~frmMain() {
    Klavora1->SetCommandKeys({}, {}); // the parts go before the keyboard does
    delete cboMusical;
    delete lstJukebox;
    lstJukebox = nullptr;
}

void frmMain::BuildWidgets() {
    imgMouseUp = PointerPictures::imgMouseUp(devicePixelRatioF());
    imgMouseDown = PointerPictures::imgMouseDown(devicePixelRatioF());
    picKlavora = new SkinWidget(this);
    clipCursor_ = new modClipCousor(this);

    // The jukebox widgets lie under the keyboard and show in jukebox mode.
    lstJukebox = new QListWidget(picKlavora);
    lstJukebox->setObjectName("lstJukebox");
    lstJukebox->setAccessibleName("Jukebox list");
    lstJukebox->setGeometry(SkinLayout::JukeboxList);
    picPosition = new PositionBarView(picKlavora);
    picPosition->setGeometry(SkinLayout::Position);
    picPosition->setAccessibleName("Position");
    lblJukeboxTip = new QLabel(picKlavora);
    lblJukeboxTip->setObjectName("lblJukeboxTip"); // before the text: see Accessibility.cpp
    lblJukeboxTip->setText("Jukebox");
    lblJukeboxTip->setGeometry(SkinLayout::JukeboxTip);
    lstJukebox->setCursor(imgMouseUp);
    picPosition->setCursor(imgMouseUp);
    for (int i = 0; i < StripButton::Count; ++i) {
        const StripButtonRow& row = StripButtons::Rows[i];
        lblButton[i] = new GlyphButton(i, row.caption, picKlavora);
        lblButton[i]->setGeometry(row.place);
        lblButton[i]->setCursor(imgMouseUp);
    }
    buttonLooks_ = std::make_unique<modButtonDownUp>(*picKlavora, lblButton);

    Klavora1 = new Klavora(services_, picKlavora);
    Klavora1->setObjectName("Klavora1");
    Klavora1->setGeometry(SkinLayout::Keyboard);
    // The main window keeps its keyboard on a shadow-coloured, single-bordered background.
    Klavora1->ReadProperties(platform::PropertyBag(
        QVariantMap{{"BackColor", platform::SysColor::ButtonShadow}, {"BorderStyle", 1}}));
    Klavora1->raise();

    for (int i = 0; i < 3; ++i) {
        picPianoVolume[i] = new VolumeBar(i, picKlavora);
        picPianoVolume[i]->setObjectName(QString("picPianoVolume(%1)").arg(i));
        picPianoVolume[i]->setGeometry(SkinLayout::VolumeBars[i]);
        picPianoVolume[i]->setCursor(imgMouseUp);
    }
    VolumeBars::Hooks hooks;
    hooks.stopRefresh = [this] { tmrMidiVolumeSet.stop(); };
    hooks.startRefresh = [this] { tmrMidiVolumeSet.start(); };
    hooks.showMainMenu = [this] { windowCommands_->ShowMainMenu(); };
    hooks.clearHoverOutside = [this] { strip_->ClearHoverOutside(); };
    hooks.confinePointer = [this](QWidget* bar) {
        clipCursor_->ClipCursorTo(bar, bar->parentWidget(), modClipCousor::OwnClientArea, true);
    };
    hooks.freePointer = [this] { clipCursor_->FreeCursor(); };
    hooks.barName = [](int index) { return Tips::TipText(Tips::FirstBarTip + index, TipState{}); };

    cboMusical = new QComboBox(picKlavora);
    cboMusical->setObjectName("cboMusical");
    cboMusical->setAccessibleName("Instrument");
    cboMusical->setGeometry(SkinLayout::Musical);
    cboMusical->setFont(GlyphPainter::TextFont(6.75, false));
    cboMusical->setCursor(imgMouseUp);
    cboMusical->setMaxVisibleItems(16);
    // The keys belong to the keyboard: the selector is chosen with the mouse only.
    cboMusical->setFocusPolicy(Qt::NoFocus);
    // A plain dark selector that sits in the skin's well.
    selectorStyle_.reset(QStyleFactory::create("Fusion"));
    cboMusical->setStyle(selectorStyle_.get());
    // Fusion opens the list as a menu lying over the box, so a second click on the box picks
    // whatever entry lies there; a list that drops down under the box leaves the box free,
    // and a click on it only closes the list.
    cboMusical->setStyleSheet("QComboBox { combobox-popup: 0; }");
    QPalette selector = cboMusical->palette();
    selector.setColor(QPalette::Button, QColor(0x1c, 0x1c, 0x1c));
    selector.setColor(QPalette::Base, QColor(0x26, 0x26, 0x26));
    selector.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26));
    selector.setColor(QPalette::ButtonText, QColor(0xd4, 0xd0, 0xc8));
    selector.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    selector.setColor(QPalette::Highlight, QColor(0x3a, 0x5a, 0x8a));
    // The flat frame's 3D highlight and shadow: the skin case's light edge, and near black.
    selector.setColor(QPalette::Light, QColor(0x5e, 0x5e, 0x5e));
    selector.setColor(QPalette::Mid, QColor(0x0c, 0x0c, 0x0c));
    cboMusical->setPalette(selector);

    for (int i = 0; i < StatusLabel::Count; ++i) {
        const StatusLabelRow& look = StatusLabels::Rows[i];
        lblpiano[i] = new QLabel(picKlavora);
        lblpiano[i]->setObjectName(QString("lblpiano(%1)").arg(i)); // before the text: see
        lblpiano[i]->setText(look.caption);                         // Accessibility.cpp
        lblpiano[i]->setGeometry(look.place);
        lblpiano[i]->setFont(GlyphPainter::TextFont(look.points, look.bold));
        QPalette p = lblpiano[i]->palette();
        p.setColor(QPalette::WindowText, platform::SystemColor(look.color));
        lblpiano[i]->setPalette(p);
        lblpiano[i]->setAlignment((look.centred ? Qt::AlignHCenter : Qt::AlignLeft) |
                                  Qt::AlignVCenter);
        if (look.border) lblpiano[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    lblpiano[StatusLabel::Logo]->setCursor(imgMouseUp);
    volumeBars_ =
        new VolumeBars(picPianoVolume, volumeLine_, std::make_unique<KlavoraVolume>(*Klavora1),
                       lblpiano[StatusLabel::TipBar], imgMouseUp, imgMouseDown, hooks, this);

    BuildJukebox();
    Metronome::Display display;
    display.showTempo = [this](std::int16_t t) {
        lblpiano[StatusLabel::TempoNumber]->setText(QString::number(t));
    };
    display.showTime = [this](std::int16_t t) {
        lblButton[StripButton::Time]->setText(QString::number(t));
    };
    display.showBeat = [this](std::uint32_t colour) {
        lblButton[StripButton::Tempo]->setForeColor(colour);
    };
    metronome_ = new Metronome(shell_, *services_.sound, display, this);
    recording_ = new RecordCommand(
        Klavora1->instrument(), [this] { return int(shell_.Tempo); },
        *lblpiano[StatusLabel::TipBar], *services_.alerts, this);
    option_ = new frmOption(services_, this);
    connect(option_, &frmOption::AttachMusicalComboRequested, this,
            [this] { strip_->AttachMusicalCombo(); });
    // The CD's status yields to the recording's while one runs.
    connect(option_, &frmOption::TipText, this, [this](const QString& text) {
        if (!recording_->running()) lblpiano[StatusLabel::TipBar]->setText(text);
    });
    mnuFile = new MainMenu(*option_, this);
    connect(mnuFile, &MainMenu::closeChosen, this, &frmMain::CloseMainWindow, Qt::QueuedConnection);
    connect(mnuFile, &MainMenu::jukeboxChosen, this,
            [this] { jukeboxCommands_->mnuJukebox_Click(); });
    connect(mnuFile, &MainMenu::aboutChosen, this, [this] { windowCommands_->mnuAbout_Click(); });
    tmrMidiVolumeSet.setInterval(1000);
    WireEvents();
}

// The media control, the jukebox over it and the jukebox's look: the list, the title and
// the bar sit in the skin's wells and take the skin's colours.
void frmMain::BuildJukebox() {
    Jukebox = new MMedia(services_.media.get(), services_.alerts.get(), this);
    Jukebox->setObjectName("Jukebox");
    jukeboxMedia_ = std::make_unique<JukeboxMediaControl>(*Jukebox);
    jukeboxPanel_ = std::make_unique<JukeboxPanel>(*lstJukebox, *lblJukeboxTip, *picPosition);
    jukebox_ = new modJukebox(*jukeboxMedia_, *jukeboxPanel_, this);
    jukebox_->setOpenDialog([this] { return jukeboxCommands_->ShowJukeboxOpenDialog(); });
    connect(Jukebox, &MMedia::PositionChange, jukebox_, &modJukebox::Jukebox_PositionChange);

    lstJukebox->setFrameStyle(QFrame::NoFrame); // the skin draws the well's bevel
    lstJukebox->setFont(GlyphPainter::TextFont(6.75, false));
    lstJukebox->setStyle(selectorStyle_.get());
    lstJukebox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstJukebox->setUniformItemSizes(true); // a big folder lists at once
    QPalette list = lstJukebox->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        list.setColor(group, QPalette::Base, Qt::black);
        list.setColor(group, QPalette::Text, SkinPainter::ListText);
        list.setColor(group, QPalette::Highlight, SkinPainter::ListHighlight);
        list.setColor(group, QPalette::HighlightedText, Qt::white);
        // The scroll bar in the case's greys
        list.setColor(group, QPalette::Window, Qt::black);
        list.setColor(group, QPalette::Button, SkinPainter::ListScroll);
        list.setColor(group, QPalette::Light, SkinPainter::ListScroll.lighter(130));
        list.setColor(group, QPalette::Dark, Qt::black);
        list.setColor(group, QPalette::Mid, Qt::black);
        list.setColor(group, QPalette::Shadow, Qt::black);
    }
    lstJukebox->setPalette(list);

    lblJukeboxTip->setFont(GlyphPainter::TextFont(6.75, true));
    lblJukeboxTip->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    QPalette title = lblJukeboxTip->palette();
    title.setColor(QPalette::WindowText, platform::SystemColor(platform::SysColor::Window));
    lblJukeboxTip->setPalette(title);
    lblJukeboxTip->setMouseTracking(true);
    picPosition->DrawPositionBarAt(0);
}

void frmMain::WireEvents() {
    // The window's keys reach the keyboard's key gate first: the command keys run there.
    StripCommands& strip = *strip_;
    Klavora1->SetCommandKeys([&strip](int key, int shift) { strip.Form_KeyDown(key, shift); },
                             [&strip](int key, int shift) { strip.Form_KeyUp(key, shift); });
    for (GlyphButton* b : lblButton) {
        connect(b, &GlyphButton::MouseDown, this,
                [&strip](int i, std::int16_t button) { strip.lblButton_MouseDown(i, button); });
        connect(b, &GlyphButton::MouseMove, this,
                [&strip](int i) { strip.lblButton_MouseMove(i); });
        connect(b, &GlyphButton::MouseUp, this,
                [&strip](int i, std::int16_t button) { strip.lblButton_MouseUp(i, button); });
    }
    // The skin's plain labels, its background and the list raise the same mouse signals as
    // its own controls, through relays.
    using platform::MouseRelay;
    for (int i = 0; i < int(lblpiano.size()); ++i) {
        lblpiano[i]->setMouseTracking(true);
        auto* relay = new MouseRelay(*lblpiano[i], i, MouseRelay::Take);
        connect(relay, &MouseRelay::MouseDown, this,
                [&strip](int i, std::int16_t button) { strip.lblpiano_MouseDown(i, button); });
        connect(relay, &MouseRelay::MouseMove, this,
                [&strip](int i) { strip.lblpiano_MouseMove(i); });
        connect(relay, &MouseRelay::MouseUp, this,
                [&strip](int i, std::int16_t button) { strip.lblpiano_MouseUp(i, button); });
    }
    WindowCommands& window = *windowCommands_;
    auto* skin = new MouseRelay(*picKlavora, 0, MouseRelay::Take);
    connect(skin, &MouseRelay::MouseDown, this,
            [&window](int, std::int16_t button) { window.picKlavora_MouseDown(button); });
    connect(skin, &MouseRelay::MouseMove, this, [&window] { window.picKlavora_MouseMove(); });
    connect(skin, &MouseRelay::MouseUp, this,
            [&window](int, std::int16_t button) { window.picKlavora_MouseUp(button); });
    connect(Klavora1, &Klavora::MouseMove, this, [&strip] { strip.Klavora1_MouseMove(); });
    // A device that goes away or comes back is said where the start-up said it.
    connect(Klavora1, &Klavora::DeviceStatusChanged, this,
            [this] { lblpiano[StatusLabel::TipBar]->setText(Klavora1->DeviceChangeErr()); });
    connect(cboMusical, &QComboBox::currentIndexChanged, this,
            [&strip] { strip.cboMusical_Click(); });
    // A program change at the MIDI input chooses as the selector does.
    connect(Klavora1, &Klavora::InstrumentChosen, this,
            [this](std::int16_t musical) { cboMusical->setCurrentIndex(musical - 1); });
    connect(&tmrMidiVolumeSet, &QTimer::timeout, volumeBars_, &VolumeBars::tmrMidiVolumeSet_Timer);

    lstJukebox->viewport()->setMouseTracking(true);
    // The list goes on to select and scroll.
    JukeboxCommands& jukebox = *jukeboxCommands_;
    auto* list = new MouseRelay(*lstJukebox->viewport(), 0, MouseRelay::PassOn);
    connect(list, &MouseRelay::MouseDown, this,
            [&jukebox](int, std::int16_t button) { jukebox.lstJukebox_MouseDown(button); });
    connect(list, &MouseRelay::MouseMove, this, [&jukebox] { jukebox.lstJukebox_MouseMove(); });
    connect(list, &MouseRelay::MouseUp, this,
            [&jukebox](int, std::int16_t button) { jukebox.lstJukebox_MouseUp(button); });
    connect(lstJukebox, &QListWidget::itemClicked, this,
            [&jukebox] { jukebox.lstJukebox_Click(); });
    auto* title = new MouseRelay(*lblJukeboxTip, 0, MouseRelay::Take);
    connect(title, &MouseRelay::MouseDown, this,
            [&jukebox](int, std::int16_t button) { jukebox.lblJukeboxTip_MouseDown(button); });
    connect(title, &MouseRelay::MouseMove, this, [&jukebox] { jukebox.lblJukeboxTip_MouseMove(); });
    connect(title, &MouseRelay::MouseUp, this,
            [&jukebox](int, std::int16_t button) { jukebox.lblJukeboxTip_MouseUp(button); });
    connect(picPosition, &PositionBarView::MouseDown, this,
            [&jukebox](int, std::int16_t button, std::int16_t, float x, float) {
                jukebox.picPosition_MouseDown(button, x);
            });
    connect(picPosition, &PositionBarView::MouseMove, this,
            [&jukebox](int, std::int16_t button, std::int16_t, float x, float) {
                jukebox.picPosition_MouseMove(button, x);
            });
    connect(picPosition, &PositionBarView::MouseUp, this,
            [&jukebox](int, std::int16_t button, std::int16_t, float x, float) {
                jukebox.picPosition_MouseUp(button, x);
            });
}

// ---- start-up ----

void frmMain::Form_Load() {
    if (unloaded_) return; // closed before start-up began
    LoadMainSettings();
    if (shell_.OnTop) {
        modOnTop::SetTopMost(*this);
        lblButton[StripButton::OnTop]->setText("1");
    }
    lblpiano[StatusLabel::TipBar]->setText("Reading");
    ShowMainWindow();
    // The animation lets events run: a close that came meanwhile has shut the program down.
    if (unloaded_) return;
    const bool switchedOn = Klavora1->instrument().OnPiano();
    if (unloaded_) return; // closed while its message showed
    if (!switchedOn) {
        services_.alerts->message("Couldn't open Melotrix.", "Melotrix",
                                  platform::AlertIcon::Critical);
        CloseMainWindow();
        return;
    }
    for (int bar = 0; bar < modVolumeLine::BarCount; ++bar)
        volumeBars_->SetVolumeBarFromY(bar, modVolumeLine::StartPositions[bar], false, false);
    tmrMidiVolumeSet.start();
    strip_->FillMusicalList();
    if (!shell_.KeyUse) {
        Klavora1->setKeyPlaying(false);
        lblButton[StripButton::KeyPlay]->setText("Play");
    }
    metronome_->startUp(); // unset tempo and beats, shown, then limited
    lblpiano[StatusLabel::TipBar]->setText(Klavora1->DeviceChangeErr());
    // Why the start is silent, for the user who did not start it from a terminal.
    if (auto* report = services_.report.get())
        platform::SetLiveToolTip(*lblpiano[StatusLabel::TipBar],
                                 [report] { return report->reasons(); });
    option_->Form_Load(shell_.OnTop);
    option_->StartCD(500);
    Klavora1->PianoSetFocus();
}

MainSettings frmMain::CurrentSettings() const {
    MainSettings s;
    static_cast<ShellSettings&>(s) = shell_;
    s.Position = pos();
    s.JukeboxAutoplay = Jukebox->Autoplay();
    s.JukeboxRepeat = Jukebox->Repeat();
    s.JukeboxRandom = jukebox_->JukeboxRandom();
    return s;
}

void frmMain::LoadMainSettings() {
    MainSettings s = CurrentSettings();
    modGeneral::LoadSettings(services_.settingsFile, s);
    static_cast<ShellSettings&>(shell_) = s;
    PlaceWindow(s.Position);
    Jukebox->setAutoplay(s.JukeboxAutoplay);
    Jukebox->setRepeat(s.JukeboxRepeat);
    jukebox_->setJukeboxRandom(s.JukeboxRandom);
}

void frmMain::SaveMainSettings() {
    const MainSettings s = CurrentSettings();
    // One write for the whole close: the keyboard's channels go with the shell's settings.
    CloseMessages::Say(
        modGeneral::SaveAllSettings(services_.settingsFile, s, Klavora1->instrument().state()),
        *services_.alerts, shell_.closedBySignal);
}

// A place stored on other screens (one unplugged, another scale) is brought back whole.
void frmMain::PlaceWindow(QPointF position) {
    const QPoint at = modGeneral::WindowPoint(position);
    QList<WindowPlacement::Screen> screens;
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << WindowPlacement::Screen{primary->geometry(), primary->availableGeometry()};
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens << WindowPlacement::Screen{screen->geometry(), screen->availableGeometry()};
    move(WindowPlacement::FitOnScreens(at, size(), screens));
}

// The window flies from a corner or edge picked by the clock's digit.
int frmMain::AnimationOrigin() {
    return modRandom::RandomIndex(13, 0);
}

void frmMain::ShowMainWindow() {
    modFormAni::AnimateForm(*this, AnimationOrigin(), modFormAni::Opening, 350, 7, 0);
}

void frmMain::CloseMainWindow() {
    if (unloaded_) return;
    modFormAni::AnimateForm(*this, AnimationOrigin(), modFormAni::Closing, 350, 7, 0);
    hide();
    Form_Unload();
}

// ---- shutdown ----

void frmMain::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    recording_->stop(true); // a recording that runs is written first
    option_->StopCD();
    if (shell_.JukeboxMode) Jukebox->mmClose();
    SaveMainSettings();
    if (shell_.TempoOn) metronome_->shutdown();
    Klavora1->instrument().OffPiano();
    strip_->destroyFlatLooks();
    tmrMidiVolumeSet.stop();
    QApplication::quit();
}

void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !shell_.JukeboxMode)
        strip_->windowActivated();
}
