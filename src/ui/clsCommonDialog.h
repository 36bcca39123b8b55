#pragma once
// The common dialogs (open and save file, colour, font, print) and the help viewer behind one
// object with properties, in the manner of a dialog control. The dialogs themselves are shown
// by the worker clsGCommonDialog. Every public member is part of the dialog object's interface;
// the program uses the open dialog only (hwnd, Flags, Filter, CancelError, InitDir, ShowOpen,
// FileName and FileTitle), so most of the others have no caller but their tests.

#include "clsGCommonDialog.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include <QWidget>

// An error raised by the dialog classes: its number, its source and its text.
class CommonDialogError : public std::exception {
public:
    CommonDialogError(long number, QString source, QString description);
    long Number() const { return number_; }
    const QString& Source() const { return source_; }
    const QString& Description() const { return description_; }
    const char* what() const noexcept override { return what_.constData(); }

    // An error of the dialogs and the help: source "<program>.cCommonDialog".
    static CommonDialogError Dialog(long number, const QString& description);
    // An error of the worker: "<program>.VBError" up to 1000, "<program>.CommonDialog" above.
    static CommonDialogError Worker(long number, const QString& description);

private:
    long number_;
    QString source_;
    QString description_;
    QByteArray what_;
};

namespace CommonDialogErrors {
constexpr long Cancel = 20001;          // "User selected cancel."
constexpr long BadHelpCommand = 13705;  // refused help command
constexpr long BufferTooSmall = 0x3003; // the chosen name does not fit the file buffer
constexpr long SubscriptOutOfRange = 9;
} // namespace CommonDialogErrors

// The help viewer's commands.
namespace HelpCommands {
constexpr long Context = 0x1;
constexpr long Quit = 0x2;
constexpr long Index = 0x3;
constexpr long HelpOnHelp = 0x4;
constexpr long Finder = 0xB;
constexpr long Key = 0x101;
constexpr long PartialKey = 0x105;
constexpr long MultiKey = 0x201;
constexpr long SetWinPos = 0x203;
} // namespace HelpCommands

class clsCommonDialog : public QObject {
    Q_OBJECT

public:
    // Opens a help file with the desktop's opener; tests put a recorder in its place.
    using Opener = std::function<bool(const QString& path)>;

    clsCommonDialog();
    ~clsCommonDialog() override;

    // ---- error behaviour ----
    bool CancelError() const { return cancelError_; }
    void setCancelError(bool b) { cancelError_ = b; }

    // ---- file dialogs ----
    QString FileName() const { return fileName_; }
    void setFileName(const QString& s) { fileName_ = s; }
    QString Filter() const { return filter_; }
    void setFilter(const QString& s) { filter_ = s; }
    long FilterIndex() const { return filterIndex_; }
    void setFilterIndex(long n) { filterIndex_ = n; }
    QString DefaultExt() const { return defaultExt_; }
    void setDefaultExt(const QString& s) { defaultExt_ = s; }
    QString DialogTitle() const { return dialogTitle_; }
    void setDialogTitle(const QString& s) { dialogTitle_ = s; }
    long Flags() const { return flags_; }
    void setFlags(long n) { flags_ = n; }
    QString InitDir() const { return initDir_; }
    void setInitDir(const QString& s) { initDir_ = s; }
    long MaxFileSize() const { return maxFileSize_; }
    void setMaxFileSize(long n) { maxFileSize_ = n; }
    QString FileTitle() const { return fileTitle_; }
    void setFileTitle(const QString& s) { fileTitle_ = s; }

    // ---- colour ----
    std::uint32_t Color() const { return color_; }
    void setColor(std::uint32_t c) { color_ = c; }
    std::uint32_t CustomColor(int index) const;
    void setCustomColor(int index, std::uint32_t c);

    // ---- printer ----
    int Copies() const { return copies_; }
    void setCopies(int n) { copies_ = n; }
    int FromPage() const { return fromPage_; }
    void setFromPage(int n) { fromPage_ = n; }
    int ToPage() const { return toPage_; }
    void setToPage(int n) { toPage_ = n; }
    int Min() const { return min_; }
    void setMin(int n) { min_ = n; }
    int Max() const { return max_; }
    void setMax(int n) { max_ = n; }
    bool PrinterDefault() const { return printerDefault_; }
    void setPrinterDefault(bool b) { printerDefault_ = b; }

    // ---- font ----
    QFont Font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }
    bool FontBold() const { return font_.bold(); }
    void setFontBold(bool b) { font_.setBold(b); }
    bool FontItalic() const { return font_.italic(); }
    void setFontItalic(bool b) { font_.setItalic(b); }
    QString FontName() const { return font_.family(); }
    void setFontName(const QString& s) { font_.setFamily(s); }
    double FontSize() const { return font_.pointSizeF(); }
    void setFontSize(double size);
    bool FontStrikethru() const { return font_.strikeOut(); }
    void setFontStrikethru(bool b) { font_.setStrikeOut(b); }
    bool FontUnderline() const { return font_.underline(); }
    void setFontUnderline(bool b) { font_.setUnderline(b); }
    std::uint32_t FontColor() const { return fontColor_; }
    void setFontColor(std::uint32_t c) { fontColor_ = c; }

    // ---- owner ----
    QWidget* hwnd() const { return owner_; }
    void sethwnd(QWidget* w) { owner_ = w; }

    // ---- help ----
    long HelpCommand() const { return helpCommand_; }
    void setHelpCommand(long n) { helpCommand_ = n; }
    long HelpContext() const { return helpContext_; }
    void setHelpContext(long n) { helpContext_ = n; }
    QString HelpFile() const { return helpFile_; }
    void setHelpFile(const QString& s) { helpFile_ = s; }
    QString HelpKey() const { return helpKey_; }
    void setHelpKey(const QString& s) { helpKey_ = s; }

    // ---- hook ----
    bool HookDialog() const { return hookDialog_; }
    void setHookDialog(bool b) { hookDialog_ = b; }

    // ---- methods; each raises CommonDialogError as the properties ask ----
    void ShowOpen();
    void ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter();
    void ShowHelp();

    // For use inside hooked dialogs.
    static void CentreDialog(QWidget* hDlg, QWidget* oCentreTo);
    static void GetDialogSize(QWidget* hDlg, int& lL, int& lT, int& lW, int& lH);
    void SetHelpPosition(int x, int y, int dx, int dy, int eWindowType);

    // Seams for tests: how a dialog is run and how a help file is opened.
    void setRunner(clsGCommonDialog::Runner runner);
    void setOpener(Opener opener) { opener_ = std::move(opener); }

signals:
    void InitDialog(QWidget* hDlg);
    void FileChange(QWidget* hDlg);
    void FolderChange(QWidget* hDlg);
    void ConfirmOK(bool& bCancel);
    void TypeChange(QWidget* hDlg);
    void DialogClose();

private:
    clsGCommonDialog& worker();
    OpenFileRequest fileRequest() const;
    void showFileDialog(OpenFileRequest& request, bool save);
    void fileChosen(const OpenFileRequest& request);
    void cancelled();
    void raiseCancel() const;

    bool cancelError_ = false;
    QString fileName_, filter_, defaultExt_, dialogTitle_, initDir_, fileTitle_;
    long filterIndex_ = 1;
    long flags_ = 0;
    long maxFileSize_ = 0;
    std::uint32_t color_ = 0;
    std::array<std::uint32_t, 16> customColors_{};
    int copies_ = 1, fromPage_ = 0, toPage_ = 0, min_ = 0, max_ = 0;
    bool printerDefault_ = true;
    QFont font_;
    std::uint32_t fontColor_ = 0;
    QPointer<QWidget> owner_;
    long helpCommand_ = 0, helpContext_ = 0;
    QString helpFile_, helpKey_;
    bool hookDialog_ = false;
    std::unique_ptr<clsGCommonDialog> worker_; // created on first use
    clsGCommonDialog::Runner runner_;
    Opener opener_;
};
