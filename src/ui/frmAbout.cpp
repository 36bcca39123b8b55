#include "frmAbout.h"

#include "ActvLabel.h"
#include "Label3D.h"
#include "UiColors.h"
#include "platform/desktop/Alerts.h"
#include "platform/desktop/ProgramIcon.h"
#include "platform/desktop/SystemInfo.h"
#include "platform/desktop/TextFonts.h"
#include "platform/input/KeyCodes.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

// Kept as plain bytes and decoded with fromUtf8 in StartSysInfo, so the literal has to reach the
// program as UTF-8.
const char* const frmAbout::NoSysInfoText = "지금은 시스템 정보를 사용할 수 없습니다.";

namespace {

using ui::Px;

// Arial and MS Sans Serif 8.25 are both set in their metric twin, at the pixel size 8.25
// points have at 96 dots per inch.
QFont SkinFont() {
    QFont font;
    font.setFamilies(platform::TextFonts::Families());
    // 8.25 points × 96 / 72 = 11 pixels.
    font.setPixelSize(11);
    return font;
}

void Place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Px(left), Px(top), Px(width), Px(height));
}

// Both buttons share their top and size, and only the left edge differs: at 540 and 2100 with a
// width of 1275, a gap of 285 remains between them.
ActvLabel* MakeButton(QWidget* parent, const QString& caption, int left) {
    auto* button = new ActvLabel(parent);
    Place(button, left, 2400, 1275, 315);
    button->setCaption(caption);
    button->setAlignment(1);
    button->setFont(SkinFont());
    button->setForecolor(0x000000);
    button->setBorderStyle(1);
    button->setHighlightForecolor(0xFFFFFF);
    button->setHighlightBackcolor(0xFF0000);
    button->setHighlightFont(SkinFont());
    return button;
}

Label3D* MakeLine(QWidget* parent, int top) {
    auto* line = new Label3D(parent);
    Place(line, 840, top, 3015, 255);
    line->setForeColor1(0xFFFFFF);
    line->setForeColor2(0x000000);
    line->setFont(SkinFont());
    return line;
}

} // namespace

frmAbout::frmAbout(platform::Alerts& alerts, AboutHooks hooks, int versionMajor, int versionMinor,
                   QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      alerts_(alerts), hooks_(std::move(hooks)) {
    setWindowTitle(QStringLiteral("About Melotrix"));
    setWindowIcon(platform::ProgramIcon(platform::WindowIconLargest));
    setFixedSize(Px(WidthTwips), Px(HeightTwips));
    setFont(SkinFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ui::UiColor(platform::SysColor::ButtonFace));
    setPalette(palette);
    setAutoFillBackground(true);

    picIcon = new QLabel(this);
    // The window's own picture, at the 32 pixels of the icon's place.
    const QPixmap icon = platform::ProgramIcon().pixmap(QSize(32, 32), devicePixelRatioF());
    picIcon->setPixmap(icon);
    picIcon->setGeometry(QRect(QPoint(Px(180), Px(180)), icon.deviceIndependentSize().toSize()));

    lblTitle = MakeLine(this, 120);
    lblVersion = MakeLine(this, 360);
    lblCopyRight = MakeLine(this, 600);

    lblEmail = new ActvLabel(this);
    Place(lblEmail, 840, 1080, 2655, 255);
    lblEmail->setAlignment(1);
    lblEmail->setFont(SkinFont());
    lblEmail->setForecolor(platform::SysColor::WindowText);
    lblEmail->setHighlightForecolor(0xFFFFFF);
    lblEmail->setHighlightBackcolor(0xFF0000);
    lblEmail->setHighlightFont(SkinFont());

    Picture1 = new QWidget(this);
    Place(Picture1, 120, 1440, 3675, 855);
    Picture1->setAutoFillBackground(true);
    QPalette dark = Picture1->palette();
    dark.setColor(QPalette::Window, QColor(0x00, 0x00, 0x80));
    Picture1->setPalette(dark);
    lblDescription = new QLabel(Picture1);
    Place(lblDescription, 120, 100, 3375, 615);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDescription->setStyleSheet(QStringLiteral("color: white"));

    cmdOK = MakeButton(this, QStringLiteral("&OK"), 540);
    cmdSysInfo = MakeButton(this, QStringLiteral("&System Info..."), 2100);
    connect(cmdOK, &ActvLabel::Click, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &ActvLabel::Click, this, &frmAbout::cmdSysInfo_Click);

    Form_Load(versionMajor, versionMinor);
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load(int versionMajor, int versionMinor) {
    if (hooks_.makeTopMost) hooks_.makeTopMost(this);
    if (hooks_.pauseMetronome) hooks_.pauseMetronome(true);
    lblTitle->setCaption(QStringLiteral("Program: Melotrix"));
    lblVersion->setCaption(QStringLiteral("Version: %1.%2").arg(versionMajor).arg(versionMinor));
    lblCopyRight->setCaption(QStringLiteral("Copyright © 2026 the Melotrix authors"));
    lblEmail->setCaption(QStringLiteral("E-mail: melotrix@example.org"));
    lblDescription->setText(QStringLiteral("Play with the mouse or the keyboard.\n"
                                           "Right-click for the menu, F1 for help.\n"
                                           "Free to use, copy and share."));
}

void frmAbout::Form_Unload() {
    if (hooks_.pauseMetronome) hooks_.pauseMetronome(false);
    if (hooks_.jukeboxMode && hooks_.jukeboxMode()) return;
    if (hooks_.demoPlay && hooks_.demoPlay() && hooks_.offDemoPlay) hooks_.offDemoPlay();
    if (hooks_.attachMusicalCombo) hooks_.attachMusicalCombo();
}

// However the box goes, the main window gets its part back once.
void frmAbout::Unload() {
    if (unloaded_) return;
    // Set before the hooks run, so a hook that closes the box again finds the work already taken
    // and returns at once.
    unloaded_ = true;
    Form_Unload();
}

void frmAbout::cmdOK_Click() {
    // Hidden first, so the box is out of the way when the hooks give the main window its part
    // back. done() comes last, so its finished signal follows the hooks.
    hide();
    Unload();
    done(QDialog::Accepted);
}

void frmAbout::cmdSysInfo_Click() {
    hide();
    // Runs between hiding and Unload, so a message about a missing tool appears without the box
    // and with the metronome still paused. The result is Accepted even if nothing could be
    // started.
    StartSysInfo();
    Unload();
    done(QDialog::Accepted);
}

void frmAbout::StartSysInfo() {
    // No registry names the tool here: the desktop's own program is looked up on PATH.
    const QString program = platform::SystemInfo::FindProgram(qEnvironmentVariable("PATH"));
    // A program that is not found and one that fails to start both end in the same message.
    if (!program.isEmpty() && platform::SystemInfo::Start(program)) return;
    alerts_.message(QString::fromUtf8(NoSysInfoText), QStringLiteral("Melotrix"),
                    platform::AlertIcon::None);
}

void frmAbout::Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) {
    (void)Shift; // O, Enter and S act with any shift state
    if (KeyCode == 'O' || KeyCode == platform::KeyCodes::VK_RETURN)
        cmdOK_Click();
    else if (KeyCode == 'S')
        cmdSysInfo_Click();
}

void frmAbout::keyPressEvent(QKeyEvent* event) {
    // Escape and the dialog's other keys do nothing: the box closes by its own keys only.
    const int code = platform::KeyCodes::FromKeyEvent(*event);
    // The event is not passed on to QDialog, whose Escape handling calls reject(). That path does
    // not go through Unload, so the metronome would stay paused.
    Form_KeyDown(std::int16_t(code),
                 std::int16_t(platform::KeyCodes::ShiftState(event->modifiers(), code, true)));
}

void frmAbout::closeEvent(QCloseEvent* event) {
    // Does nothing after a button has already closed the box. QDialog's handler then rejects a box
    // that is still visible, so closing it this way gives Rejected.
    Unload();
    QDialog::closeEvent(event);
}

void frmAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen()) { // centred on the screen
        const QRect area = screen->availableGeometry();
        // The available area leaves out taskbars and the like. For an area of 1920 by 1040 at the
        // origin the centre is (959, 519), so a box of 200 by 100 goes to (859, 469). This happens
        // on every show event, so a box the user has moved is centred again.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}
