/*
 * Builds a Qt dialog from a request, runs it and writes the answer into the same request. A false
 * return means nothing was chosen and the request is unchanged, so callers copy results back only
 * on true. The open, save, colour, font and print paths all go through run, which brackets a
 * hooked dialog with its opening and closing signals and lets a runner stand in for exec. Filters
 * travel as NUL-separated pairs, and their order must hold throughout because the chosen entry is
 * reported by position.
 */
#include "clsGCommonDialog.h"

#include "clsCommonDialog.h"
#include "widgets/SystemColors.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The open and save dialog with the file-accepted hook: a handler may keep it open.
class HookedFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    // Empty unless the dialog is hooked; returning true keeps the dialog open.
    std::function<bool()> keepOpen; // asked when a file is accepted

    void accept() override {
        // The order matters: with a folder or no selection, keepOpen is not asked and QFileDialog
        // handles the click itself.
        if (keepOpen && acceptsFile() && keepOpen()) return;
        QFileDialog::accept();
    }

private:
    // A folder typed or chosen is entered, and a missing file where one must exist is
    // refused, before any file is accepted.
    bool acceptsFile() const {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) return false;
        return FileMode() == AnyFile || QFileInfo::exists(files.first());
    }
};

// The font dialog with size limits: a size outside them is put back inside, not accepted.
class LimitedFontDialog : public QFontDialog {
public:
    using QFontDialog::QFontDialog;
    int sizeMin = 0, sizeMax = 0; // no limits when sizeMax is 0

    // With limits 8 to 72, a size of 100 is set to 72 and the dialog stays open; a second OK then
    // accepts it. std::clamp needs sizeMin no larger than sizeMax, which chooseFont ensures by
    // sorting them.
    void accept() override {
        QFont font = currentFont();
        const int size = font.pointSize();
        if (sizeMax > 0 && (size < sizeMin || size > sizeMax)) {
            font.setPointSize(std::clamp(size, sizeMin, sizeMax));
            setCurrentFont(font);
            return;
        }
        QFontDialog::accept();
    }
};

// Copies and page range: the print dialog's part that this program can serve without a
// printing library.
class PrintSetupDialog : public QDialog {
public:
    // The controls are made by their member initialisers, so they exist before this body runs. The
    // object names let a runner find them with findChild.
    explicit PrintSetupDialog(const PrintRequest& pd) : QDialog(pd.owner) {
        setWindowTitle(tr("Print"));
        copies->setObjectName("copies");
        // The range must precede the value: a new spin box stops at 99 and would cut 150 copies
        // down to that.
        copies->setRange(1, 9999);
        copies->setValue(std::max(pd.copies, 1));
        all->setObjectName("allPages");
        pages->setObjectName("pageRange");
        from->setObjectName("fromPage");
        to->setObjectName("toPage");
        // Limits given in the wrong order are swapped, since a spin box needs the lower one first.
        // Starting pages outside them are pulled to the nearest limit.
        const int low = std::min(pd.minPage, pd.maxPage), high = std::max(pd.minPage, pd.maxPage);
        for (QSpinBox* box : {from, to})
            box->setRange(low, high);
        from->setValue(pd.fromPage);
        to->setValue(pd.toPage);
        const bool range = pd.flags & PrintPageNums;
        (range ? pages : all)->setChecked(true);
        pages->setEnabled(!(pd.flags & PrintNoPageNums));
        // Comes last so that setting the starting pages does not trigger the link between the two
        // boxes.
        layOut();
    }

    QSpinBox* copies = new QSpinBox(this);
    // Both radio buttons have the dialog as parent, so Qt makes them exclusive and checking one
    // clears the other.
    QRadioButton* all = new QRadioButton(tr("&All"), this);
    QRadioButton* pages = new QRadioButton(tr("Pa&ges"), this);
    QSpinBox* from = new QSpinBox(this);
    QSpinBox* to = new QSpinBox(this);

private:
    void layOut() {
        auto* form = new QFormLayout;
        form->addRow(tr("Number of &copies:"), copies);
        form->addRow(all);
        form->addRow(pages);
        form->addRow(tr("&from:"), from);
        form->addRow(tr("&to:"), to);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Raising the first page past the last takes the last along: with 2 to 4, choosing 6 gives
        // 6 to 6. Lowering it leaves the last page alone.
        connect(from, &QSpinBox::valueChanged, to,
                [this](int v) { to->setValue(std::max(to->value(), v)); });
        auto* column = new QVBoxLayout(this);
        column->addLayout(form);
        column->addWidget(buttons);
    }
};

// Red sits in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped.
std::uint32_t ColorRefOf(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

// The text of a NUL-padded buffer up to its first NUL.
QString UpToNul(const QString& buffer) {
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

// Entry "Text" with "*.txt" becomes "Text(*.[tT][xX][tT])". One filter is made per entry, in the
// same order, which ChosenEntry relies on.
QStringList QtNameFilters(const QString& filter) {
    QStringList filters;
    for (const auto& [description, patterns] : FilterEntries(filter))
        filters << description + u'(' + CaselessPatterns(patterns).join(u' ') + u')';
    return filters;
}

// Saving overrides both flags, and multiple selection is tested before FileMustExist, so with both
// set several existing files may be chosen.
QFileDialog::FileMode FileMode(long flags, bool save) {
    if (save) return QFileDialog::AnyFile;
    if (flags & OpenFileFlags::AllowMultiSelect) return QFileDialog::ExistingFiles;
    return flags & OpenFileFlags::FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

// The chosen names as the classic buffer holds them: one full name, or for several the folder
// and then each name, each followed by a NUL.
QString FileBuffer(const QStringList& files) {
    // The list must not be empty; fileDialog checks that first. Files a.txt and b.txt in /music
    // give "/music", "a.txt" and "b.txt", split by NULs.
    if (files.size() == 1) return files.first();
    QString buffer = QFileInfo(files.first()).absolutePath();
    for (const QString& file : files)
        buffer += QChar(0) + QFileInfo(file).fileName();
    return buffer;
}

// The chosen filter entry, 1 for the first; the dialog names it by its full filter or, with
// the details hidden, by its description.
long ChosenEntry(const QFileDialog& dialog, const QStringList& filters, const QString& filter) {
    const QString chosen = dialog.selectedNameFilter();
    const qsizetype full = filters.indexOf(chosen);
    if (full >= 0) return long(full) + 1;
    const auto entries = FilterEntries(filter);
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].first.trimmed() == chosen.trimmed()) return long(i) + 1;
    // No match, as when the request had no filters, gives 0.
    return 0;
}

} // namespace

QList<std::pair<QString, QString>> FilterEntries(const QString& filter) {
    QList<std::pair<QString, QString>> entries;
    const QStringList parts = filter.split(QChar(0));
    // Parts are taken two at a time and an odd last part is dropped. "Text", "*.txt" and two
    // closing NULs split into four parts: one entry, then the empty pair that ends the loop. A
    // pair with just one empty half is kept.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break; // the closing pair of NULs
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}

// "*.txt; *.Md" gives "*.[tT][xX][tT]" and "*.[mM][dD]", so a name matches in either case.
// Characters without case, such as the star and the dot, stay as they are.
QStringList CaselessPatterns(const QString& patterns) {
    QStringList result;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        QString caseless;
        for (const QChar c : pattern.trimmed()) {
            const QChar lower = c.toLower(), upper = c.toUpper();
            caseless += lower == upper ? QString(c) : QString(u'[') + lower + upper + u']';
        }
        result << caseless;
    }
    return result;
}

bool clsGCommonDialog::getOpenFileName(OpenFileRequest& request) {
    return fileDialog(request, false);
}

bool clsGCommonDialog::getSaveFileName(OpenFileRequest& request) {
    return fileDialog(request, true);
}

bool clsGCommonDialog::fileDialog(OpenFileRequest& request, bool save) {
    HookedFileDialog dialog(request.owner, UpToNul(request.title));
    // Set before the other properties because setOptions replaces the whole set: coming later, it
    // would undo DontConfirmOverwrite. The Qt dialog is needed for the accept override to be used.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (save && !(request.flags & OpenFileFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(FileMode(request.flags, save));
    dialog.setDefaultSuffix(UpToNul(request.defaultExt));

    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // Index 2 of 3 selects filters[1]; 0, -1 or 5 selects the first.
        const bool valid = request.filterIndex >= 1 && request.filterIndex <= filters.size();
        dialog.selectNameFilter(filters[valid ? request.filterIndex - 1 : 0]);
    }
    if (!UpToNul(request.initialDir).isEmpty()) dialog.setDirectory(UpToNul(request.initialDir));
    const QString start = UpToNul(request.file);
    // Follows setDirectory, so a start file with a full path takes the dialog to its own folder.
    if (!start.isEmpty()) dialog.selectFile(start);

    const bool hooked = request.hook;
    // Connected after the set-up above, so presetting the folder, file and filter sends no change
    // signals to listeners.
    if (hooked) {
        connect(&dialog, &QFileDialog::currentChanged, this,
                [this, &dialog] { emit FileChange(&dialog); });
        connect(&dialog, &QFileDialog::directoryEntered, this,
                [this, &dialog] { emit FolderChange(&dialog); });
        connect(&dialog, &QFileDialog::filterSelected, this,
                [this, &dialog] { emit TypeChange(&dialog); });
        dialog.keepOpen = [this] {
            // Starts false, so without a listener the file is accepted.
            bool cancel = false;
            emit ConfirmOK(cancel);
            return cancel;
        };
    }
    // A runner may report acceptance with nothing selected; the second test protects the
    // files.first() calls below.
    if (run(dialog, hooked) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

    const QStringList files = dialog.selectedFiles();
    const QString buffer = FileBuffer(files);
    // One place is kept for the closing NUL: with 4096, a name of 4095 characters fits and one of
    // 4096 throws. The check precedes the first write to the request.
    if (buffer.size() + 1 > request.maxFile)
        throw CommonDialogError::Worker(CommonDialogErrors::BufferTooSmall,
                                        QStringLiteral("The file name buffer is too small."));
    request.file = buffer;
    request.fileTitle = files.size() == 1 ? QFileInfo(files.first()).fileName() : QString();
    const QString ext = UpToNul(request.defaultExt);
    // With default "txt", "a.TXT" counts as the same and "a.md" as different. The bit is also
    // cleared, since flags from an earlier dialog may still carry it.
    const bool otherExt =
        !ext.isEmpty() && QFileInfo(files.first()).suffix().compare(ext, Qt::CaseInsensitive) != 0;
    request.flags = otherExt ? request.flags | OpenFileFlags::ExtensionDifferent
                             : request.flags & ~OpenFileFlags::ExtensionDifferent;
    request.filterIndex = ChosenEntry(dialog, filters, request.filter);
    return true;
}

bool clsGCommonDialog::chooseColor(ColorRequest& cc) {
    QColorDialog dialog(platform::SystemColor(cc.color), cc.owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Qt keeps one custom colour list for the whole program, so the request's sixteen are loaded
    // before each run.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, platform::SystemColor(cc.customColors[i]));
    const bool chosen = run(dialog, cc.hook) == QDialog::Accepted;
    // Leaves before the list is read back, so custom colours edited in a cancelled dialog do not
    // reach the request.
    if (!chosen) return false;
    cc.color = ColorRefOf(dialog.selectedColor());
    for (int i = 0; i < 16; ++i)
        cc.customColors[i] = ColorRefOf(QColorDialog::customColor(i));
    return true;
}

bool clsGCommonDialog::chooseFont(FontRequest& cf) {
    LimitedFontDialog dialog(cf.font, cf.owner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Without the flag sizeMax stays 0 and accept checks no size.
    if (cf.flags & FontLimitSize) {
        dialog.sizeMin = std::min(cf.sizeMin, cf.sizeMax);
        dialog.sizeMax = std::max(cf.sizeMin, cf.sizeMax);
    }
    if (run(dialog, cf.hook) != QDialog::Accepted) return false;
    cf.font = dialog.selectedFont();
    return true;
}

bool clsGCommonDialog::printDialog(PrintRequest& pd) {
    PrintSetupDialog dialog(pd);
    if (run(dialog, pd.hook) != QDialog::Accepted) return false;
    pd.copies = dialog.copies->value();
    const bool range = dialog.pages->isChecked();
    pd.flags = range ? pd.flags | PrintPageNums : pd.flags & ~PrintPageNums;
    // Choosing all pages reports the full limits, so with 1 and 20 the caller gets 1 to 20
    // whatever the boxes held.
    pd.fromPage = range ? dialog.from->value() : pd.minPage;
    pd.toPage = range ? dialog.to->value() : pd.maxPage;
    return true;
}

int clsGCommonDialog::run(QDialog& dialog, bool hooked) {
    if (hooked) emit InitDialog(&dialog);
    const int result = runner_ ? runner_(dialog) : dialog.exec();
    // Sent after OK and cancel alike, while the dialog still exists and before its answer is
    // copied into the request.
    if (hooked) emit DialogClose();
    return result;
}
