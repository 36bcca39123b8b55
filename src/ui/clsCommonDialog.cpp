#include "clsCommonDialog.h"

#include "platform/desktop/Desktop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Room for any path of this system; the classic 260 characters would refuse longer ones.
constexpr long FileBuffer = 4096;
constexpr long TitleBuffer = 260;

QString programName() {
    const QString path =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("melotrix") : name;
}

QString upToNul(const QString& buffer) {
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

// Every "|" and ":" becomes a NUL, and the list ends with two NULs.
QString nulFilter(QString filter) {
    filter.replace(u'|', QChar(0)).replace(u':', QChar(0));
    return filter + QChar(0) + QChar(0);
}

QString padded(const QString& text, long size) {
    return text.leftJustified(size, QChar(0));
}

} // namespace

// ---- the error type ----

CommonDialogError::CommonDialogError(long number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(QStringLiteral("%1 (%2): %3").arg(source_).arg(number_).arg(description_).toUtf8()) {}

CommonDialogError CommonDialogError::Dialog(long number, const QString& description) {
    return {number, programName() + QStringLiteral(".cCommonDialog"), description};
}

CommonDialogError CommonDialogError::Worker(long number, const QString& description) {
    const QString kind =
        number <= 1000 ? QStringLiteral(".VBError") : QStringLiteral(".CommonDialog");
    return {number, programName() + kind, description};
}

// ---- the object ----

clsCommonDialog::clsCommonDialog() : opener_(platform::Desktop::OpenDocument) {}

clsCommonDialog::~clsCommonDialog() = default;

clsGCommonDialog& clsCommonDialog::worker() {
    if (!worker_) {
        worker_ = std::make_unique<clsGCommonDialog>();
        worker_->setRunner(runner_);
        connect(worker_.get(), &clsGCommonDialog::InitDialog, this, &clsCommonDialog::InitDialog);
        connect(worker_.get(), &clsGCommonDialog::FileChange, this, &clsCommonDialog::FileChange);
        connect(worker_.get(), &clsGCommonDialog::FolderChange, this,
                &clsCommonDialog::FolderChange);
        connect(worker_.get(), &clsGCommonDialog::ConfirmOK, this, &clsCommonDialog::ConfirmOK);
        connect(worker_.get(), &clsGCommonDialog::TypeChange, this, &clsCommonDialog::TypeChange);
        connect(worker_.get(), &clsGCommonDialog::DialogClose, this, &clsCommonDialog::DialogClose);
    }
    return *worker_;
}

void clsCommonDialog::setRunner(clsGCommonDialog::Runner runner) {
    runner_ = std::move(runner);
    if (worker_) worker_->setRunner(runner_);
}

std::uint32_t clsCommonDialog::CustomColor(int index) const {
    if (index < 0 || index > 15)
        throw CommonDialogError::Worker(CommonDialogErrors::SubscriptOutOfRange,
                                        QStringLiteral("Subscript out of range"));
    return customColors_[index];
}

void clsCommonDialog::setCustomColor(int index, std::uint32_t c) {
    CustomColor(index); // the same check
    customColors_[index] = c;
}

void clsCommonDialog::setFontSize(double size) {
    if (size > 0) font_.setPointSizeF(size);
}

// ---- file dialogs ----

OpenFileRequest clsCommonDialog::fileRequest() const {
    using namespace OpenFileFlags;
    const long derived = flags_ & (FileMustExist | AllowMultiSelect | ReadOnly | HideReadOnly);
    OpenFileRequest ofn;
    ofn.Flags = derived | (flags_ & ~(EnableHook | EnableTemplate));
    ofn.hwndOwner = owner_;
    ofn.lpstrInitialDir = initDir_;
    ofn.lpstrDefExt = defaultExt_;
    ofn.lpstrTitle = dialogTitle_;
    ofn.lpstrFilter = nulFilter(filter_);
    ofn.nFilterIndex = filterIndex_;
    ofn.nMaxFile = std::max(maxFileSize_, FileBuffer);
    ofn.lpstrFile = padded(fileName_, ofn.nMaxFile);
    ofn.lpstrFileTitle = padded(fileTitle_, TitleBuffer);
    if (hookDialog_) {
        ofn.Flags |= Explorer | EnableHook;
        ofn.hook = true;
    }
    return ofn;
}

void clsCommonDialog::fileChosen(const OpenFileRequest& ofn) {
    fileName_ = upToNul(ofn.lpstrFile);
    fileTitle_ = upToNul(ofn.lpstrFileTitle);
    flags_ = ofn.Flags;
    filterIndex_ = ofn.nFilterIndex;
    const auto entries = FilterEntries(ofn.lpstrFilter);
    filter_ = filterIndex_ >= 1 && filterIndex_ <= entries.size()
                  ? entries[filterIndex_ - 1].first + QChar(0) + entries[filterIndex_ - 1].second
                  : QString();
}

// A cancel, or a dialog that failed: the file properties are cleared.
void clsCommonDialog::cancelled() {
    fileName_.clear();
    fileTitle_.clear();
    filter_.clear();
    flags_ = 0;
    filterIndex_ = -1;
}

void clsCommonDialog::ShowOpen() {
    if (filterIndex_ == 0) filterIndex_ = 1;
    OpenFileRequest ofn = fileRequest();
    showFileDialog(ofn, false);
}

void clsCommonDialog::ShowSave() {
    if (filterIndex_ == 0) filterIndex_ = 1;
    OpenFileRequest ofn = fileRequest();
    ofn.Flags |= OpenFileFlags::OverwritePrompt;
    showFileDialog(ofn, true);
}

void clsCommonDialog::showFileDialog(OpenFileRequest& ofn, bool save) {
    bool chosen = false;
    try {
        chosen = save ? worker().GetSaveFileName(ofn) : worker().GetOpenFileName(ofn);
    } catch (const CommonDialogError&) {
        cancelled();
        throw;
    }
    if (chosen) {
        fileChosen(ofn);
        return;
    }
    cancelled();
    raiseCancel();
}

void clsCommonDialog::raiseCancel() const {
    if (cancelError_)
        throw CommonDialogError::Dialog(CommonDialogErrors::Cancel,
                                        QStringLiteral("User selected cancel."));
}

// ---- colour, font, printer ----

void clsCommonDialog::ShowColor() {
    ColorRequest cc;
    cc.hwndOwner = owner_;
    cc.rgbResult = color_;
    cc.lpCustColors = customColors_;
    cc.Flags = flags_;
    cc.hook = hookDialog_;
    if (!worker().ChooseColor(cc)) return raiseCancel();
    color_ = cc.rgbResult;
    customColors_ = cc.lpCustColors;
}

void clsCommonDialog::ShowFont() {
    FontRequest cf;
    cf.hwndOwner = owner_;
    cf.font = font_;
    cf.rgbColors = fontColor_;
    cf.nSizeMin = min_;
    cf.nSizeMax = max_;
    cf.Flags = max_ > 0 ? flags_ | FontLimitSize : flags_;
    cf.hook = hookDialog_;
    if (!worker().ChooseFont(cf)) return raiseCancel();
    font_ = cf.font;
    fontColor_ = cf.rgbColors;
}

void clsCommonDialog::ShowPrinter() {
    PrintRequest pd;
    pd.hwndOwner = owner_;
    pd.nCopies = copies_;
    pd.nMinPage = min_;
    pd.nMaxPage = max_ > 0 ? max_ : 9999;
    pd.nFromPage = fromPage_;
    pd.nToPage = toPage_;
    pd.Flags = flags_;
    pd.hook = hookDialog_;
    if (!worker().PrintDlg(pd)) return raiseCancel();
    copies_ = pd.nCopies;
    fromPage_ = pd.nFromPage;
    toPage_ = pd.nToPage;
    flags_ = pd.Flags;
}

// ---- help ----

// The desktop's opener shows the whole file: a context or a key cannot be handed on, and the
// viewer places its own window.
void clsCommonDialog::ShowHelp() {
    if (helpCommand_ == HelpCommands::MultiKey || helpCommand_ == HelpCommands::SetWinPos)
        throw CommonDialogError::Dialog(
            CommonDialogErrors::BadHelpCommand,
            QStringLiteral("Invalid WinHelp Command Passed to ShowHelp function."));
    if (helpCommand_ == HelpCommands::Quit) return; // the viewer is a program of its own
    if (!QFileInfo(helpFile_).isFile())
        throw CommonDialogError::Dialog(ENOENT, QString::fromLocal8Bit(std::strerror(ENOENT)));
    if (!opener_ || !opener_(helpFile_))
        throw CommonDialogError::Dialog(ENOEXEC,
                                        QStringLiteral("No program is set to open this file."));
}

void clsCommonDialog::SetHelpPosition(int x, int y, int dx, int dy, int eWindowType) {
    // Kept for callers; the desktop's viewer places its own window.
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(dx)
    Q_UNUSED(dy)
    Q_UNUSED(eWindowType)
}

// ---- inside hooked dialogs ----

void clsCommonDialog::CentreDialog(QWidget* hDlg, QWidget* oCentreTo) {
    if (!hDlg || !oCentreTo) return;
    QWidget* frame = hDlg->window();
    const QRect over = oCentreTo->isWindow()
                           ? oCentreTo->frameGeometry()
                           : QRect(oCentreTo->mapToGlobal(QPoint(0, 0)), oCentreTo->size());
    QRect placed = frame->frameGeometry();
    placed.moveCenter(over.center());
    frame->move(placed.topLeft());
}

void clsCommonDialog::GetDialogSize(QWidget* hDlg, int& lL, int& lT, int& lW, int& lH) {
    const QRect r = hDlg ? hDlg->window()->frameGeometry() : QRect();
    lL = r.left();
    lT = r.top();
    lW = r.width();
    lH = r.height();
}
