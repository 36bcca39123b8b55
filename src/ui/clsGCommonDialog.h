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
    QWidget* hwndOwner = nullptr;
    QString lpstrFilter; // description NUL pattern NUL ... NUL NUL
    long nFilterIndex = 1;
    QString lpstrFile; // the start name, padded with NULs to nMaxFile; the choice after
    long nMaxFile = 0;
    QString lpstrFileTitle;
    QString lpstrInitialDir;
    QString lpstrTitle;
    long Flags = 0;
    QString lpstrDefExt;
    bool hook = false; // raise the hook events
};

struct ColorRequest {
    QWidget* hwndOwner = nullptr;
    std::uint32_t rgbResult = 0; // red in the low byte
    std::array<std::uint32_t, 16> lpCustColors{};
    long Flags = 0;
    bool hook = false;
};

struct FontRequest {
    QWidget* hwndOwner = nullptr;
    QFont font;
    std::uint32_t rgbColors = 0;
    int nSizeMin = 0;
    int nSizeMax = 0;
    long Flags = 0;
    bool hook = false;
};

struct PrintRequest {
    QWidget* hwndOwner = nullptr;
    int nCopies = 1;
    int nFromPage = 1;
    int nToPage = 1;
    int nMinPage = 1;
    int nMaxPage = 1;
    long Flags = 0;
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
    bool GetOpenFileName(OpenFileRequest& ofn);
    bool GetSaveFileName(OpenFileRequest& ofn);
    bool ChooseColor(ColorRequest& cc);
    bool ChooseFont(FontRequest& cf);
    bool PrintDlg(PrintRequest& pd);

signals:
    void InitDialog(QWidget* hDlg);
    void FileChange(QWidget* hDlg);
    void FolderChange(QWidget* hDlg);
    void ConfirmOK(bool& bCancel);
    void TypeChange(QWidget* hDlg);
    void DialogClose();

private:
    bool fileDialog(OpenFileRequest& ofn, bool save);
    int run(QDialog& dialog, bool hooked);

    Runner runner_;
};

// The filter record's entries: description and pattern pairs.
QList<std::pair<QString, QString>> FilterEntries(const QString& lpstrFilter);
// A pattern list such as "*.mid;*.wav" as Qt's patterns that match without regard to case.
QStringList CaselessPatterns(const QString& patterns);
