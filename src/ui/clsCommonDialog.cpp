/*
 * Keeps the settings of several dialogs as plain members and turns them into a request each time
 * one is shown. The request goes by reference to one lazily created worker, which runs the dialog
 * and writes the result into it; after an accepted dialog the answer is copied back into the
 * members. A cancelled file dialog clears the file members, while a cancelled colour, font or
 * print dialog leaves the members as they were. The dialogs share flags_, and the font and print
 * dialogs also share min_ and max_, so a value set for one reaches the next.
 */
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
// A minimum length, not a limit: Padded fills shorter text and lets longer text through whole.
constexpr long TitleBuffer = 260;

// Without an application object, or with an empty base name, error sources fall back to a fixed
// name.
QString ProgramName() {
    const QString path =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString name = QFileInfo(path).completeBaseName();
    return name.isEmpty() ? QStringLiteral("melotrix") : name;
}

QString UpToNul(const QString& buffer) {
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

// Every "|" and ":" becomes a NUL, and the list ends with two NULs.
QString NulFilter(QString filter) {
    // "Text|*.txt:All|*.*" becomes Text, *.txt, All and *.*, split by NULs. An empty filter
    // becomes just the two NULs, from which FilterEntries makes no entry.
    filter.replace(u'|', QChar(0)).replace(u':', QChar(0));
    return filter + QChar(0) + QChar(0);
}

QString Padded(const QString& text, long size) {
    return text.leftJustified(size, QChar(0));
}

} // namespace

// ---- the error type ----

CommonDialogError::CommonDialogError(long number, QString source, QString description)
    : number_(number), source_(std::move(source)), description_(std::move(description)),
      what_(QStringLiteral("%1 (%2): %3").arg(source_).arg(number_).arg(description_).toUtf8()) {}

CommonDialogError CommonDialogError::Dialog(long number, const QString& description) {
    return {number, ProgramName() + QStringLiteral(".cCommonDialog"), description};
}

// Number 9, a bad subscript, gets ".VBError"; 0x3003, which is 12291, gets ".CommonDialog".
CommonDialogError CommonDialogError::Worker(long number, const QString& description) {
    const QString kind =
        number <= 1000 ? QStringLiteral(".VBError") : QStringLiteral(".CommonDialog");
    return {number, ProgramName() + kind, description};
}

// ---- the object ----

clsCommonDialog::clsCommonDialog() : opener_(platform::Desktop::OpenDocument) {}

clsCommonDialog::~clsCommonDialog() = default;

// The signals are joined once, at creation, so listeners connect to this object and need not know
// when the worker comes into being.
clsGCommonDialog& clsCommonDialog::worker() {
    if (!worker_) {
        worker_ = std::make_unique<clsGCommonDialog>();
        worker_->setRunner(runner_);
        connect(worker_.get(), &clsGCommonDialog::InitDialog, this, &clsCommonDialog::InitDialog);
        connect(worker_.get(), &clsGCommonDialog::FileChange, this, &clsCommonDialog::FileChange);
        connect(worker_.get(), &clsGCommonDialog::FolderChange, this,
                &clsCommonDialog::FolderChange);
        // The bool reference passes through both signals, so what a listener writes is what the
        // worker reads after its emit. That needs direct calls, hence both objects on one thread.
        connect(worker_.get(), &clsGCommonDialog::ConfirmOK, this, &clsCommonDialog::ConfirmOK);
        connect(worker_.get(), &clsGCommonDialog::TypeChange, this, &clsCommonDialog::TypeChange);
        connect(worker_.get(), &clsGCommonDialog::DialogClose, this, &clsCommonDialog::DialogClose);
    }
    return *worker_;
}

// The runner is kept here as well, so it can be set before or after the worker exists.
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
    // A bad index throws here, before the array is written.
    CustomColor(index); // the same check
    customColors_[index] = c;
}

void clsCommonDialog::setFontSize(double size) {
    // A font sized in pixels reports a point size of -1; handing that back changes nothing.
    if (size > 0) font_.setPointSizeF(size);
}

// ---- file dialogs ----

OpenFileRequest clsCommonDialog::fileRequest() const {
    using namespace OpenFileFlags;
    const long derived = flags_ & (FileMustExist | AllowMultiSelect | ReadOnly | HideReadOnly);
    OpenFileRequest request;
    // fileChosen stores EnableHook in flags_ after a hooked dialog. Masking it here means
    // HookDialog alone decides whether the next request is hooked.
    request.flags = derived | (flags_ & ~(EnableHook | EnableTemplate));
    request.owner = owner_;
    request.initialDir = initDir_;
    request.defaultExt = defaultExt_;
    request.title = dialogTitle_;
    request.filter = NulFilter(filter_);
    request.filterIndex = filterIndex_;
    // MaxFileSize can only enlarge the buffer: 0 gives 4096, 10000 gives 10000.
    request.maxFile = std::max(maxFileSize_, FileBuffer);
    request.file = Padded(fileName_, request.maxFile);
    request.fileTitle = Padded(fileTitle_, TitleBuffer);
    if (hookDialog_) {
        request.flags |= Explorer | EnableHook;
        request.hook = true;
    }
    return request;
}

// Runs after an accepted dialog. The filter shrinks to the chosen entry: with entries Text and All
// and index 2, filter_ becomes "All", a NUL and its patterns. Index 0, meaning no entry was
// recognised, empties it.
void clsCommonDialog::fileChosen(const OpenFileRequest& request) {
    fileName_ = UpToNul(request.file);
    fileTitle_ = UpToNul(request.fileTitle);
    flags_ = request.flags;
    filterIndex_ = request.filterIndex;
    const auto entries = FilterEntries(request.filter);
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
    // Unlike 0, which the Show methods turn into 1, -1 stays; the worker then starts on the first
    // entry.
    filterIndex_ = -1;
}

void clsCommonDialog::ShowOpen() {
    if (filterIndex_ == 0) filterIndex_ = 1;
    OpenFileRequest request = fileRequest();
    showFileDialog(request, false);
}

void clsCommonDialog::ShowSave() {
    if (filterIndex_ == 0) filterIndex_ = 1;
    OpenFileRequest request = fileRequest();
    // Set on the request whatever Flags says, so the worker leaves the overwrite question on.
    // After an accepted save fileChosen carries the bit into flags_.
    request.flags |= OpenFileFlags::OverwritePrompt;
    showFileDialog(request, true);
}

void clsCommonDialog::showFileDialog(OpenFileRequest& request, bool save) {
    bool chosen = false;
    try {
        chosen = save ? worker().getSaveFileName(request) : worker().getOpenFileName(request);
    } catch (const CommonDialogError&) {
        // A worker error clears the file members as a cancel does, but is passed on even when
        // CancelError is off.
        cancelled();
        throw;
    }
    if (chosen) {
        fileChosen(request);
        return;
    }
    // The clearing comes first because raiseCancel may throw.
    cancelled();
    raiseCancel();
}

// With CancelError off this returns quietly, and the caller knows a cancelled file dialog by its
// empty FileName.
void clsCommonDialog::raiseCancel() const {
    if (cancelError_)
        throw CommonDialogError::Dialog(CommonDialogErrors::Cancel,
                                        QStringLiteral("User selected cancel."));
}

// ---- colour, font, printer ----

void clsCommonDialog::ShowColor() {
    ColorRequest cc;
    cc.owner = owner_;
    cc.color = color_;
    cc.customColors = customColors_;
    cc.flags = flags_;
    cc.hook = hookDialog_;
    if (!worker().chooseColor(cc)) return raiseCancel();
    color_ = cc.color;
    customColors_ = cc.customColors;
}

void clsCommonDialog::ShowFont() {
    FontRequest cf;
    cf.owner = owner_;
    cf.font = font_;
    cf.color = fontColor_;
    cf.sizeMin = min_;
    cf.sizeMax = max_;
    // The limit bit goes into the request only; flags_ stays as the caller set it.
    cf.flags = max_ > 0 ? flags_ | FontLimitSize : flags_;
    cf.hook = hookDialog_;
    if (!worker().chooseFont(cf)) return raiseCancel();
    font_ = cf.font;
    fontColor_ = cf.color;
}

void clsCommonDialog::ShowPrinter() {
    PrintRequest pd;
    pd.owner = owner_;
    pd.copies = copies_;
    pd.minPage = min_;
    // An unset maximum would leave no pages to choose from, so 0 opens the range up to 9999.
    pd.maxPage = max_ > 0 ? max_ : 9999;
    pd.fromPage = fromPage_;
    pd.toPage = toPage_;
    pd.flags = flags_;
    pd.hook = hookDialog_;
    if (!worker().printDialog(pd)) return raiseCancel();
    copies_ = pd.copies;
    fromPage_ = pd.fromPage;
    toPage_ = pd.toPage;
    // The page-range bit comes back here, so the next print dialog opens with the same choice of
    // all or range.
    flags_ = pd.flags;
}

// ---- help ----

// The desktop's opener shows the whole file: a context or a key cannot be handed on, and the
// viewer places its own window.
void clsCommonDialog::ShowHelp() {
    if (helpCommand_ == HelpCommands::MultiKey || helpCommand_ == HelpCommands::SetWinPos)
        throw CommonDialogError::Dialog(
            CommonDialogErrors::BadHelpCommand,
            QStringLiteral("Invalid WinHelp Command Passed to ShowHelp function."));
    // Returns before the file check, so Quit works with no help file set.
    if (helpCommand_ == HelpCommands::Quit) return; // the viewer is a program of its own
    if (!QFileInfo(helpFile_).isFile())
        throw CommonDialogError::Dialog(ENOENT, QString::fromLocal8Bit(std::strerror(ENOENT)));
    // An empty opener and one that returns false end in the same error.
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
    // A child widget has no frame of its own, so its rectangle is built from its screen position
    // and size.
    const QRect over = oCentreTo->isWindow()
                           ? oCentreTo->frameGeometry()
                           : QRect(oCentreTo->mapToGlobal(QPoint(0, 0)), oCentreTo->size());
    QRect placed = frame->frameGeometry();
    // Over an 800 by 600 window at (0, 0), a 200 by 100 frame lands at (300, 250). The position is
    // not held inside the screen.
    placed.moveCenter(over.center());
    frame->move(placed.topLeft());
}

void clsCommonDialog::GetDialogSize(QWidget* hDlg, int& lL, int& lT, int& lW, int& lH) {
    // A null dialog gives four zeros.
    const QRect r = hDlg ? hDlg->window()->frameGeometry() : QRect();
    lL = r.left();
    lT = r.top();
    lW = r.width();
    lH = r.height();
}
