#pragma once
// The worker behind clsCommonDialog: shows Qt's own dialogs (never the desktop's native ones,
// so look, hooks and tests are the same everywhere) from request records shaped like the
// classic dialog structures, and raises the hook events while a hooked dialog is open.

#include <QFont>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QDialog;
class QWidget;

// Flag bits of the file dialogs.
namespace OpenFileFlags {
constexpr long ReadOnly = 0x1;
constexpr long OverwritePrompt = 0x2;
constexpr long HideReadOnly = 0x4;
constexpr long EnableHook = 0x20;
constexpr long EnableTemplate = 0x40;
constexpr long AllowMultiSelect = 0x200;
constexpr long ExtensionDifferent = 0x400;
constexpr long PathMustExist = 0x800;
constexpr long FileMustExist = 0x1000;
constexpr long Explorer = 0x80000;
} // namespace OpenFileFlags

// Flag bits of the font and print dialogs.
constexpr long FontLimitSize = 0x2000;
constexpr long PrintPageNums = 0x2;
constexpr long PrintNoPageNums = 0x8;

// The open and save dialogs' record. Texts hold NULs as the classic buffers do.
struct OpenFileRequest {
    QWidget* owner = nullptr;
    QString filter; // description NUL pattern NUL ... NUL NUL
    long filterIndex = 1;
    QString file; // the start name, padded with NULs to maxFile; the choice after
    long maxFile = 0;
    QString fileTitle;
    QString initialDir;
    QString title;
    long flags = 0;
    QString defaultExt;
    bool hook = false; // raise the hook events
};

struct ColorRequest {
    QWidget* owner = nullptr;
    std::uint32_t color = 0; // red in the low byte
    std::array<std::uint32_t, 16> customColors{};
    long flags = 0;
    bool hook = false;
};

struct FontRequest {
    QWidget* owner = nullptr;
    QFont font;
    std::uint32_t color = 0;
    int sizeMin = 0;
    int sizeMax = 0;
    long flags = 0;
    bool hook = false;
};

struct PrintRequest {
    QWidget* owner = nullptr;
    int copies = 1;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    long flags = 0;
    bool hook = false;
};

class clsGCommonDialog : public QObject {
    Q_OBJECT

public:
    // Runs a dialog modally and returns its result; tests put their own in its place.
    using Runner = std::function<int(QDialog&)>;

    void setRunner(Runner runner) { runner_ = std::move(runner); }

    // True when the user chose, false when the user cancelled; a failure of the dialog itself
    // (a chosen name longer than the buffer) raises CommonDialogError.
    bool getOpenFileName(OpenFileRequest& request);
    bool getSaveFileName(OpenFileRequest& request);
    bool chooseColor(ColorRequest& cc);
    bool chooseFont(FontRequest& cf);
    bool printDialog(PrintRequest& pd);

signals:
    void InitDialog(QWidget* hDlg);
    void FileChange(QWidget* hDlg);
    void FolderChange(QWidget* hDlg);
    void ConfirmOK(bool& bCancel);
    void TypeChange(QWidget* hDlg);
    void DialogClose();

private:
    bool fileDialog(OpenFileRequest& request, bool save);
    int run(QDialog& dialog, bool hooked);

    Runner runner_;
};

// The filter record's entries: description and pattern pairs.
QList<std::pair<QString, QString>> FilterEntries(const QString& filter);
// A pattern list such as "*.mid;*.wav" as Qt's patterns that match without regard to case.
QStringList CaselessPatterns(const QString& patterns);
