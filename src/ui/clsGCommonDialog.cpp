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
    std::function<bool()> keepOpen; // asked when a file is accepted

    void accept() override {
        if (keepOpen && acceptsFile() && keepOpen()) return;
        QFileDialog::accept();
    }

private:
    // A folder typed or chosen is entered, and a missing file where one must exist is
    // refused, before any file is accepted.
    bool acceptsFile() const {
        const QStringList files = selectedFiles();
        if (files.isEmpty() || QFileInfo(files.first()).isDir()) return false;
        return fileMode() == AnyFile || QFileInfo::exists(files.first());
    }
};

// The font dialog with size limits: a size outside them is put back inside, not accepted.
class LimitedFontDialog : public QFontDialog {
public:
    using QFontDialog::QFontDialog;
    int sizeMin = 0, sizeMax = 0; // no limits when sizeMax is 0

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
    explicit PrintSetupDialog(const PrintRequest& pd) : QDialog(pd.hwndOwner) {
        setWindowTitle(tr("Print"));
        copies->setObjectName("copies");
        copies->setRange(1, 9999);
        copies->setValue(std::max(pd.nCopies, 1));
        all->setObjectName("allPages");
        pages->setObjectName("pageRange");
        from->setObjectName("fromPage");
        to->setObjectName("toPage");
        const int low = std::min(pd.nMinPage, pd.nMaxPage),
                  high = std::max(pd.nMinPage, pd.nMaxPage);
        for (QSpinBox* box : {from, to})
            box->setRange(low, high);
        from->setValue(pd.nFromPage);
        to->setValue(pd.nToPage);
        const bool range = pd.Flags & PrintPageNums;
        (range ? pages : all)->setChecked(true);
        pages->setEnabled(!(pd.Flags & PrintNoPageNums));
        layOut();
    }

    QSpinBox* copies = new QSpinBox(this);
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
        connect(from, &QSpinBox::valueChanged, to,
                [this](int v) { to->setValue(std::max(to->value(), v)); });
        auto* column = new QVBoxLayout(this);
        column->addLayout(form);
        column->addWidget(buttons);
    }
};

std::uint32_t rgb(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

// The text of a NUL-padded buffer up to its first NUL.
QString upToNul(const QString& buffer) {
    const qsizetype nul = buffer.indexOf(QChar(0));
    return nul < 0 ? buffer : buffer.left(nul);
}

QStringList qtNameFilters(const QString& lpstrFilter) {
    QStringList filters;
    for (const auto& [description, patterns] : FilterEntries(lpstrFilter))
        filters << description + u'(' + CaselessPatterns(patterns).join(u' ') + u')';
    return filters;
}

QFileDialog::FileMode fileMode(long flags, bool save) {
    if (save) return QFileDialog::AnyFile;
    if (flags & OpenFileFlags::AllowMultiSelect) return QFileDialog::ExistingFiles;
    return flags & OpenFileFlags::FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile;
}

// The chosen names as the classic buffer holds them: one full name, or for several the folder
// and then each name, each followed by a NUL.
QString fileBuffer(const QStringList& files) {
    if (files.size() == 1) return files.first();
    QString buffer = QFileInfo(files.first()).absolutePath();
    for (const QString& file : files)
        buffer += QChar(0) + QFileInfo(file).fileName();
    return buffer;
}

// The chosen filter entry, 1 for the first; the dialog names it by its full filter or, with
// the details hidden, by its description.
long chosenEntry(const QFileDialog& dialog, const QStringList& filters,
                 const QString& lpstrFilter) {
    const QString chosen = dialog.selectedNameFilter();
    const qsizetype full = filters.indexOf(chosen);
    if (full >= 0) return long(full) + 1;
    const auto entries = FilterEntries(lpstrFilter);
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].first.trimmed() == chosen.trimmed()) return long(i) + 1;
    return 0;
}

} // namespace

QList<std::pair<QString, QString>> FilterEntries(const QString& lpstrFilter) {
    QList<std::pair<QString, QString>> entries;
    const QStringList parts = lpstrFilter.split(QChar(0));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break; // the closing pair of NULs
        entries.append({parts[i], parts[i + 1]});
    }
    return entries;
}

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

bool clsGCommonDialog::GetOpenFileName(OpenFileRequest& ofn) {
    return fileDialog(ofn, false);
}

bool clsGCommonDialog::GetSaveFileName(OpenFileRequest& ofn) {
    return fileDialog(ofn, true);
}

bool clsGCommonDialog::fileDialog(OpenFileRequest& ofn, bool save) {
    HookedFileDialog dialog(ofn.hwndOwner, upToNul(ofn.lpstrTitle));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    if (save && !(ofn.Flags & OpenFileFlags::OverwritePrompt))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(fileMode(ofn.Flags, save));
    dialog.setDefaultSuffix(upToNul(ofn.lpstrDefExt));

    const QStringList filters = qtNameFilters(ofn.lpstrFilter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        const bool valid = ofn.nFilterIndex >= 1 && ofn.nFilterIndex <= filters.size();
        dialog.selectNameFilter(filters[valid ? ofn.nFilterIndex - 1 : 0]);
    }
    if (!upToNul(ofn.lpstrInitialDir).isEmpty()) dialog.setDirectory(upToNul(ofn.lpstrInitialDir));
    const QString start = upToNul(ofn.lpstrFile);
    if (!start.isEmpty()) dialog.selectFile(start);

    const bool hooked = ofn.hook;
    if (hooked) {
        connect(&dialog, &QFileDialog::currentChanged, this,
                [this, &dialog] { emit FileChange(&dialog); });
        connect(&dialog, &QFileDialog::directoryEntered, this,
                [this, &dialog] { emit FolderChange(&dialog); });
        connect(&dialog, &QFileDialog::filterSelected, this,
                [this, &dialog] { emit TypeChange(&dialog); });
        dialog.keepOpen = [this] {
            bool cancel = false;
            emit ConfirmOK(cancel);
            return cancel;
        };
    }
    if (run(dialog, hooked) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;

    const QStringList files = dialog.selectedFiles();
    const QString buffer = fileBuffer(files);
    if (buffer.size() + 1 > ofn.nMaxFile)
        throw CommonDialogError::Worker(CommonDialogErrors::BufferTooSmall,
                                        QStringLiteral("The file name buffer is too small."));
    ofn.lpstrFile = buffer;
    ofn.lpstrFileTitle = files.size() == 1 ? QFileInfo(files.first()).fileName() : QString();
    const QString ext = upToNul(ofn.lpstrDefExt);
    const bool otherExt =
        !ext.isEmpty() && QFileInfo(files.first()).suffix().compare(ext, Qt::CaseInsensitive) != 0;
    ofn.Flags = otherExt ? ofn.Flags | OpenFileFlags::ExtensionDifferent
                         : ofn.Flags & ~OpenFileFlags::ExtensionDifferent;
    ofn.nFilterIndex = chosenEntry(dialog, filters, ofn.lpstrFilter);
    return true;
}

bool clsGCommonDialog::ChooseColor(ColorRequest& cc) {
    QColorDialog dialog(platform::SystemColor(cc.rgbResult), cc.hwndOwner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, platform::SystemColor(cc.lpCustColors[i]));
    const bool chosen = run(dialog, cc.hook) == QDialog::Accepted;
    if (!chosen) return false;
    cc.rgbResult = rgb(dialog.selectedColor());
    for (int i = 0; i < 16; ++i)
        cc.lpCustColors[i] = rgb(QColorDialog::customColor(i));
    return true;
}

bool clsGCommonDialog::ChooseFont(FontRequest& cf) {
    LimitedFontDialog dialog(cf.font, cf.hwndOwner);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (cf.Flags & FontLimitSize) {
        dialog.sizeMin = std::min(cf.nSizeMin, cf.nSizeMax);
        dialog.sizeMax = std::max(cf.nSizeMin, cf.nSizeMax);
    }
    if (run(dialog, cf.hook) != QDialog::Accepted) return false;
    cf.font = dialog.selectedFont();
    return true;
}

bool clsGCommonDialog::PrintDlg(PrintRequest& pd) {
    PrintSetupDialog dialog(pd);
    if (run(dialog, pd.hook) != QDialog::Accepted) return false;
    pd.nCopies = dialog.copies->value();
    const bool range = dialog.pages->isChecked();
    pd.Flags = range ? pd.Flags | PrintPageNums : pd.Flags & ~PrintPageNums;
    pd.nFromPage = range ? dialog.from->value() : pd.nMinPage;
    pd.nToPage = range ? dialog.to->value() : pd.nMaxPage;
    return true;
}

int clsGCommonDialog::run(QDialog& dialog, bool hooked) {
    if (hooked) emit InitDialog(&dialog);
    const int result = runner_ ? runner_(dialog) : dialog.exec();
    if (hooked) emit DialogClose();
    return result;
}
