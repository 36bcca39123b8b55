// The common dialogs over Qt's own dialogs: each test drives the dialog through the run seam
// or, for the real modal run, through a timer, so no test waits on a person.

#include "ui/clsCommonDialog.h"
#include "widgets/SystemColors.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Captions and patterns alternate between the bars, which makes four entries. FilterIndex counts
// them from 1 and nameFilters() from 0, so the Wave entry is 3 for the former and 2 for the
// latter.
const QString JukeboxFilter =
    "Melotrix files(*.mid;*.wav;*.avi)|*.mid;*.wav;*.avi|Midi files(*.mid)|*.mid|Wave files "
    "(*.wav)|*.wav|Video files (*.avi)|*.avi";

// A failed QVERIFY leaves only this helper; the calling test is marked as failed but runs on.
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// A run that does what `act` does to the shown dialog and returns the dialog's result.
clsGCommonDialog::Runner acting(std::function<void(QDialog&)> act) {
    // The runner keeps its own copy of act, but whatever act captured by reference must still be
    // alive when the dialog is run.
    return [act](QDialog& dialog) {
        // Unlike exec(), open() returns at once, so act works on a visible dialog without a nested
        // event loop around it.
        dialog.open();
        act(dialog);
        // An act that does not close the dialog counts as a cancel. The tests use this for their
        // cancel cases.
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    };
}

// The names the file dialog lists in its current folder, once the folder has been read.
QStringList listedNames(QFileDialog& dialog, int expected) {
    // The view is found by the object name it has in Qt's own file dialog; a native dialog has no
    // such child.
    auto* view = dialog.findChild<QListView*>("listView");
    if (!view) return {};
    QStringList names;
    // Qt reads the folder in the background, so the rows are polled for up to 100 x 20 ms = 2
    // seconds. On a timeout the names found so far are returned, and the caller's comparison shows
    // what is absent.
    for (int wait = 0; wait < 100 && names.size() < expected; ++wait) {
        QTest::qWait(20);
        // Each pass lists the folder afresh; otherwise names from an incomplete earlier pass would
        // appear twice.
        names.clear();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            names << view->model()->index(row, 0, root).data().toString();
    }
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Acts on whichever modal window is open, step after step, from a timer of the event loop
// that the modal run itself turns.
class ModalDriver : public QObject {
public:
    using Step = std::function<bool(QWidget* modal)>; // true when done with this step
    // Must be created before the call that opens the dialog, since that call does not return until
    // the dialog is closed. The clock starts here and covers all the steps together, not each one.
    explicit ModalDriver(QList<Step> steps) : steps_(std::move(steps)) {
        clock_.start();
        connect(&timer_, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // Past the limit every tick rejects the modal dialog on top, so a prompt goes first
            // and the dialog beneath it on a later tick. The steps left over then make finished()
            // false.
            if (modal && clock_.elapsed() > 10000) { // never hang a test run on a dialog
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                return;
            }
            if (!modal || steps_.isEmpty()) return;
            // Taken off first: a step may open the next modal window and wait inside it.
            const Step step = steps_.takeFirst();
            // A step that found the wrong window goes back to the front and is tried again at the
            // next tick, which keeps the steps in order.
            if (!step(modal)) steps_.prepend(step);
        });
        timer_.start(20);
    }
    // Already true while the last step is still running, so it is meant to be asked after the
    // modal call has returned.
    bool finished() const { return steps_.isEmpty(); }

private:
    QList<Step> steps_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// Yields a step that reports false, and so is retried, until the modal window is a file dialog
// with a name field.
ModalDriver::Step typeIntoFileDialog(const QString& text) {
    return [text](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* edit = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!edit) return false;
        edit->setText(text);
        // Pressed from the event loop: a timer does not fire again inside its own handler, so
        // a prompt that this press opens could not be answered from within it.
        QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
        return true;
    };
}

// Waits in the same way for a message box that offers this button, and answers by clicking it as a
// user would.
ModalDriver::Step answerMessageBox(QMessageBox::StandardButton button) {
    return [button](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(button)) return false;
        box->button(button)->click();
        return true;
    };
}

// Accepts only a file dialog, so while a prompt still lies on top the step waits instead of
// closing that prompt.
ModalDriver::Step rejectDialog() {
    return [](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return false;
        dialog->reject();
        return true;
    };
}

} // namespace

class tst_CommonDialog : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // The folder and its files are made once and shared by all the tests, so a file added or
    // renamed by one would change the listings that others expect.
    QString file(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase();
    void filterEntries_data();
    void filterEntries();
    void showOpen_data();
    void showOpen();
    void keepsFileAndFilterBetweenCalls();
    void listsExtensionsWithoutRegardToCase();
    void realModalRunTakesATypedPath();
    void hookEvents_data();
    void hookEvents();
    void longNameIsAWorkerError();
    void showSavePromptsBeforeOverwriting_data();
    void showSavePromptsBeforeOverwriting();
    void showColor_data();
    void showColor();
    void showFontKeepsItsSizeLimits_data();
    void showFontKeepsItsSizeLimits();
    void showPrinter_data();
    void showPrinter();
    void showHelp_data();
    void showHelp();
    void errorSources_data();
    void errorSources();
};

void tst_CommonDialog::initTestCase() {
    // The two midi names differ in the case of their extension, which the listing test relies on.
    for (const char* name : {"a.mid", "SONG.MID", "c.wav", "d.avi", "notes.txt"})
        touch(file(name));
    QVERIFY(QDir(dir_.path()).mkdir("sub"));
}

void tst_CommonDialog::filterEntries_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("jukebox") << JukeboxFilter
                             << QStringList{"Melotrix files(*.mid;*.wav;*.avi)",
                                            "Midi files(*.mid)", "Wave files (*.wav)",
                                            "Video files (*.avi)"};
    // Both signs split the text, giving the pieces Text, *.txt, All and *, which pair up as two
    // entries.
    QTest::newRow("':' parts like '|'") << "Text:*.txt|All:*" << QStringList{"Text", "All"};
    QTest::newRow("no filter") << "" << QStringList{};
}

void tst_CommonDialog::filterEntries() {
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    clsCommonDialog cd;
    cd.setFilter(filter);
    QStringList seen;
    cd.setRunner(acting([&](QDialog& d) {
        auto* combo = d.findChild<QComboBox*>("fileTypeCombo");
        // Without a combo box the list stays empty, so rows that expect entries fail instead of
        // crashing.
        for (int i = 0; combo && i < combo->count(); ++i)
            seen << combo->itemText(i);
    }));

    cd.ShowOpen();

    if (shown.isEmpty())
        QVERIFY(seen.size() <= 1); // none, or Qt's own entry for all files
    else
        QCOMPARE(seen, shown);
}

void tst_CommonDialog::showOpen_data() {
    QTest::addColumn<bool>("choose");
    QTest::addColumn<bool>("cancelError");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fileTitle");
    QTest::addColumn<long>("filterIndex");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<long>("flags");
    QTest::addColumn<long>("raised");

    // After a choice Filter() holds only the chosen entry, its caption and pattern parted by a NUL
    // character. The NUL is added as a QChar because a plain string literal would be cut off
    // there.
    const QString wave = QStringLiteral("Wave files (*.wav)") + QChar(0) + "*.wav";
    QTest::newRow("wave file under the third entry")
        << true << false << file("c.wav") << "c.wav" << 3L << wave << 4L << 0L;
    // A cancel does not keep the old state: name, title, filter and flags are emptied and the
    // index becomes -1.
    QTest::newRow("cancel") << false << false << ""
                            << "" << -1L << "" << 0L << 0L;
    // With CancelError set the same reset takes place, and error 20001 is thrown as well.
    QTest::newRow("cancel raising") << false << true << ""
                                    << "" << -1L << "" << 0L << 20001L;
}

void tst_CommonDialog::showOpen() {
    QFETCH(bool, choose);
    QFETCH(bool, cancelError);
    QFETCH(QString, fileName);
    QFETCH(QString, fileTitle);
    QFETCH(long, filterIndex);
    QFETCH(QString, filter);
    QFETCH(long, flags);
    QFETCH(long, raised);
    clsCommonDialog cd;
    cd.setFlags(4);
    cd.setFilter(JukeboxFilter);
    cd.setCancelError(cancelError);
    // Set beforehand so the cancel rows prove that an earlier name is cleared, not merely that
    // none was ever given.
    cd.setFileName("old.mid");
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // The tests reach into the dialog's child widgets, which exist only in Qt's own dialog. A
        // failure here leaves just the lambda, and the runner then rejects the dialog.
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        if (!choose) return;
        dialog.selectNameFilter(dialog.nameFilters().at(2));
        dialog.selectFile(file("c.wav"));
        d.accept();
    }));

    // Stays 0 when nothing is thrown, so one comparison with raised covers both outcomes.
    long error = 0;
    QString text;
    try {
        cd.ShowOpen();
    } catch (const CommonDialogError& e) {
        error = e.Number();
        text = e.Description();
    }

    QCOMPARE(error, raised);
    if (raised) QCOMPARE(text, QString("User selected cancel."));
    QCOMPARE(cd.FileName(), fileName);
    QCOMPARE(cd.FileTitle(), fileTitle);
    QCOMPARE(cd.FilterIndex(), filterIndex);
    QCOMPARE(cd.Filter(), filter);
    QCOMPARE(cd.Flags(), flags);
}

void tst_CommonDialog::keepsFileAndFilterBetweenCalls() {
    clsCommonDialog cd;
    QCOMPARE(cd.FilterIndex(), 1L);
    cd.setFilter(JukeboxFilter);
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        dialog.selectNameFilter(dialog.nameFilters().at(2));
        dialog.selectFile(file("c.wav"));
        d.accept();
    }));
    cd.ShowOpen();

    QString startFilter;
    QStringList startFiles;
    // Needed again because the first call replaced the filter list with the single entry that was
    // chosen.
    cd.setFilter(JukeboxFilter); // as the jukebox sets it before every open
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        startFilter = dialog.selectedNameFilter();
        startFiles = dialog.selectedFiles();
    }));
    cd.ShowOpen(); // cancelled by the run

    // The second dialog starts on the Wave entry and on c.wav though neither was set again: both
    // come from the first call. The cancel then turns the index from 3 into -1.
    QVERIFY(startFilter.startsWith("Wave files (*.wav)"));
    QCOMPARE(startFiles, QStringList{file("c.wav")});
    QCOMPARE(cd.FilterIndex(), -1L);
}

void tst_CommonDialog::listsExtensionsWithoutRegardToCase() {
    clsCommonDialog cd;
    cd.setFilter(JukeboxFilter);
    cd.setFilterIndex(2); // Midi files
    cd.setInitDir(dir_.path());
    QStringList names;
    // Three names are expected because the filter applies to files only: both midi files whatever
    // their case, and the folder "sub".
    cd.setRunner(acting([&](QDialog& d) { names = listedNames(static_cast<QFileDialog&>(d), 3); }));

    cd.ShowOpen();

    QCOMPARE(names, (QStringList{"a.mid", "SONG.MID", "sub"}));
}

void tst_CommonDialog::realModalRunTakesATypedPath() {
    clsCommonDialog cd;
    cd.setFlags(4);
    cd.setFilter(JukeboxFilter);
    // No runner is set in this test, so ShowOpen really blocks in its modal loop, and the driver's
    // timer fires inside that loop.
    ModalDriver driver({typeIntoFileDialog(file("SONG.MID"))});

    cd.ShowOpen();

    QVERIFY(driver.finished());
    QCOMPARE(cd.FileName(), file("SONG.MID"));
    QCOMPARE(cd.FileTitle(), QString("SONG.MID"));
    QCOMPARE(cd.FilterIndex(), 1L);
}

void tst_CommonDialog::hookEvents_data() {
    QTest::addColumn<bool>("hooked");
    QTest::addColumn<QStringList>("events");

    // Listed by name, without repeats: how often and in which order the change events come depends
    // on Qt's dialog, so the test sorts what it saw before comparing.
    QTest::newRow("hooked") << true << QStringList{"ConfirmOK",    "DialogClose", "FileChange",
                                                   "FolderChange", "InitDialog",  "TypeChange"};
    QTest::newRow("not hooked") << false << QStringList{};
}

void tst_CommonDialog::hookEvents() {
    QFETCH(bool, hooked);
    QFETCH(QStringList, events);
    clsCommonDialog cd;
    cd.setHookDialog(hooked);
    cd.setFilter(JukeboxFilter);
    cd.setInitDir(dir_.path());
    QStringList seen;
    // Makes a slot that skips an event equal to the one just before it. The name is captured by
    // value, as the slot lives on after this call returns.
    auto note = [&](const char* name) {
        return [&seen, name] {
            if (seen.isEmpty() || seen.back() != name) seen << name;
        };
    };
    connect(&cd, &clsCommonDialog::InitDialog, this, note("InitDialog"));
    connect(&cd, &clsCommonDialog::FolderChange, this, note("FolderChange"));
    connect(&cd, &clsCommonDialog::FileChange, this, note("FileChange"));
    connect(&cd, &clsCommonDialog::TypeChange, this, note("TypeChange"));
    connect(&cd, &clsCommonDialog::DialogClose, this, note("DialogClose"));
    int confirms = 0;
    connect(&cd, &clsCommonDialog::ConfirmOK, this, [&](bool& bCancel) {
        seen << "ConfirmOK";
        // The first OK makes confirms 1 and sets bCancel to true; the second makes it 2 and lets
        // the dialog close.
        bCancel = ++confirms == 1; // the first OK keeps the dialog open
    });
    bool openAfterFirstOK = false;
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        // Entering "sub" and going up again makes a real folder change and still ends in the
        // folder that holds the songs.
        dialog.setDirectory(QDir(dir_.filePath("sub")));
        dialog.findChild<QToolButton*>("toParentButton")->click(); // the user's way up
        // One step down from the first entry selects the second, which raises TypeChange and
        // accounts for the final FilterIndex of 2.
        QTest::keyClick(dialog.findChild<QComboBox*>("fileTypeCombo"), Qt::Key_Down); // Midi
        auto* view = dialog.findChild<QListView*>("listView");
        // Called for its waiting, not its result: until the folder has been read again, the search
        // below would find no row for the song.
        listedNames(dialog, 3);
        const QModelIndexList song = view->model()->match(
            view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, "SONG.MID");
        QCOMPARE(song.size(), 1);
        view->setCurrentIndex(song.first());
        d.accept();
        openAfterFirstOK = dialog.isVisible();
        // Without the hook nobody objects, so the first OK has already closed the dialog and no
        // second one is sent.
        if (openAfterFirstOK) d.accept();
    }));

    cd.ShowOpen();

    // First and last are checked before duplicates are dropped and the list is sorted, since both
    // steps change the order.
    if (hooked) {
        QCOMPARE(seen.front(), QString("InitDialog"));
        QCOMPARE(seen.back(), QString("DialogClose"));
    }
    seen.removeDuplicates();
    QCOMPARE(confirms, hooked ? 2 : 0);
    seen.sort();
    QCOMPARE(seen, events);

    QCOMPARE(openAfterFirstOK, hooked);
    QCOMPARE(cd.FileName(), file("SONG.MID"));
    QCOMPARE(cd.FilterIndex(), 2L);
    QCOMPARE(cd.Flags() & OpenFileFlags::EnableHook, hooked ? OpenFileFlags::EnableHook : 0L);
}

void tst_CommonDialog::longNameIsAWorkerError() {
    clsCommonDialog cd;
    cd.setFileName("kept.mid");
    QString longName = dir_.path();
    // Each pass adds 201 characters, a slash and 200 letters, until the path has at least 5000.
    while (longName.size() < 5000)
        longName += u'/' + QString(200, u'x');
    cd.setRunner(acting([&](QDialog& d) {
        d.findChild<QLineEdit*>("fileNameEdit")->setText(longName);
        d.accept();
    }));

    long error = 0;
    QString source;
    try {
        cd.ShowOpen();
    } catch (const CommonDialogError& e) {
        error = e.Number();
        source = e.Source();
    }

    // An over-long name is reported as an error instead of being shortened, and the name set
    // earlier does not survive it.
    QCOMPARE(error, CommonDialogErrors::BufferTooSmall);
    QCOMPARE(source, QString("tst_commondialog.CommonDialog"));
    QCOMPARE(cd.FileName(), QString());
}

void tst_CommonDialog::showSavePromptsBeforeOverwriting_data() {
    QTest::addColumn<bool>("overwrite");
    QTest::newRow("yes") << true;
    QTest::newRow("no, then cancel") << false;
}

void tst_CommonDialog::showSavePromptsBeforeOverwriting() {
    QFETCH(bool, overwrite);
    clsCommonDialog cd;
    cd.setInitDir(dir_.path());
    // For "no" the prompt's answer leads back to the file dialog, which is still open and needs a
    // third step to end it; for "yes" two steps are enough.
    QList<ModalDriver::Step> steps{
        typeIntoFileDialog(file("notes.txt")),
        answerMessageBox(overwrite ? QMessageBox::Yes : QMessageBox::No)};
    if (!overwrite) steps << rejectDialog();
    ModalDriver driver(steps);

    cd.ShowSave();

    QVERIFY(driver.finished());
    QCOMPARE(cd.FileName(), overwrite ? file("notes.txt") : QString());
    // After the cancel the flags are cleared along with the name, so the prompt flag is seen only
    // in the "yes" row.
    QCOMPARE(bool(cd.Flags() & OpenFileFlags::OverwritePrompt), overwrite);
}

void tst_CommonDialog::showColor_data() {
    QTest::addColumn<bool>("choose");
    QTest::addColumn<std::uint32_t>("start");
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<std::uint32_t>("color"); // afterwards

    // Red is in the low byte and blue in the high one: the chosen QColor(0x20, 0x40, 0x80) comes
    // back as 0x804020, and 0x0000FF is shown as pure red.
    QTest::newRow("red in the low byte")
        << true << std::uint32_t(0x0000FF) << QColor(255, 0, 0) << std::uint32_t(0x804020);
    QTest::newRow("a system colour shown as its colour")
        << true << platform::SysColor::ButtonFace
        << platform::SystemColor(platform::SysColor::ButtonFace) << std::uint32_t(0x804020);
    QTest::newRow("cancel changes nothing")
        << false << std::uint32_t(0x00FF00) << QColor(0, 255, 0) << std::uint32_t(0x00FF00);
}

void tst_CommonDialog::showColor() {
    QFETCH(bool, choose);
    QFETCH(std::uint32_t, start);
    QFETCH(QColor, shown);
    QFETCH(std::uint32_t, color);
    clsCommonDialog cd;
    cd.setColor(start);
    // Gives every slot its own grey, so a mixed-up index would show: slot 15 is 0x0F0F0F, that is
    // QColor(15, 15, 15).
    for (int i = 0; i < 16; ++i)
        cd.setCustomColor(i, std::uint32_t(i * 0x010101));
    QColor seen;
    QColor customSeen;
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QColorDialog&>(d);
        seen = dialog.currentColor();
        customSeen = QColorDialog::customColor(15);
        // Changes Qt's own table of custom colours whether or not the dialog is accepted. The
        // object takes the blue, 0xFF0000, only on OK; after a cancel slot 2 keeps 0x020202.
        QColorDialog::setCustomColor(2, QColor(0, 0, 255));
        dialog.setCurrentColor(QColor(0x20, 0x40, 0x80));
        if (choose) dialog.accept();
    }));

    cd.ShowColor();

    QCOMPARE(seen, shown);
    QCOMPARE(customSeen, QColor(15, 15, 15));
    QCOMPARE(cd.Color(), color);
    QCOMPARE(cd.CustomColor(2), choose ? std::uint32_t(0xFF0000) : std::uint32_t(0x020202));
}

void tst_CommonDialog::showFontKeepsItsSizeLimits_data() {
    QTest::addColumn<int>("max");
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("openAfterFirstOK");
    QTest::addColumn<int>("size");

    // With limits 8 to 12, asking for 20 keeps the dialog open at the first OK, and the second OK
    // yields 12. A maximum of 0 turns the limit off, so there 20 goes through at once.
    QTest::newRow("above the limits") << 12 << 20 << true << 12;
    QTest::newRow("within") << 12 << 10 << false << 10;
    QTest::newRow("no limits") << 0 << 20 << false << 20;
}

void tst_CommonDialog::showFontKeepsItsSizeLimits() {
    QFETCH(int, max);
    QFETCH(int, asked);
    QFETCH(bool, openAfterFirstOK);
    QFETCH(int, size);
    clsCommonDialog cd;
    cd.setMin(8);
    cd.setMax(max);
    cd.setFontName("Liberation Sans");
    cd.setFontSize(9);
    bool open = false;
    cd.setRunner(acting([&](QDialog& d) {
        auto& dialog = static_cast<QFontDialog&>(d);
        // Starts from the dialog's current font so that only the size differs from what was
        // offered.
        QFont font = dialog.currentFont();
        font.setPointSize(asked);
        dialog.setCurrentFont(font);
        dialog.accept();
        open = dialog.isVisible();
        if (open) dialog.accept();
    }));

    cd.ShowFont();

    QCOMPARE(open, openAfterFirstOK);
    QCOMPARE(cd.FontSize(), double(size));
}

void tst_CommonDialog::showPrinter_data() {
    QTest::addColumn<QString>("choice"); // "range", "all" or "cancel"
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("fromPage");
    QTest::addColumn<int>("toPage");
    QTest::addColumn<bool>("pageNums");

    QTest::newRow("pages 2 to 5, 3 copies") << "range" << 3 << 2 << 5 << true;
    // Choosing all pages ignores the 2 and 5 typed in and reports the whole range, 1 to 9, as set
    // by Min and Max.
    QTest::newRow("all pages") << "all" << 3 << 1 << 9 << false;
    QTest::newRow("cancel changes nothing") << "cancel" << 1 << 4 << 4 << false;
}

void tst_CommonDialog::showPrinter() {
    QFETCH(QString, choice);
    QFETCH(int, copies);
    QFETCH(int, fromPage);
    QFETCH(int, toPage);
    QFETCH(bool, pageNums);
    clsCommonDialog cd;
    cd.setMin(1);
    cd.setMax(9);
    cd.setFromPage(4);
    cd.setToPage(4);
    cd.setRunner(acting([&](QDialog& d) {
        // The fields are filled in for the cancel row too, so that row shows that edited values
        // are dropped: it keeps 1 copy and pages 4 to 4.
        d.findChild<QSpinBox*>("copies")->setValue(3);
        d.findChild<QRadioButton*>(choice == "all" ? "allPages" : "pageRange")->setChecked(true);
        d.findChild<QSpinBox*>("fromPage")->setValue(2);
        d.findChild<QSpinBox*>("toPage")->setValue(5);
        if (choice != "cancel") d.accept();
    }));

    cd.ShowPrinter();

    QCOMPARE(cd.Copies(), copies);
    QCOMPARE(cd.FromPage(), fromPage);
    QCOMPARE(cd.ToPage(), toPage);
    QCOMPARE(bool(cd.Flags() & PrintPageNums), pageNums);
}

void tst_CommonDialog::showHelp_data() {
    QTest::addColumn<long>("command");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<bool>("opens"); // what the opener answers
    QTest::addColumn<long>("raised");
    // Tells whether the opener was asked at all, not whether it succeeded: in the last row it is
    // asked, answers false, and ENOEXEC is raised.
    QTest::addColumn<bool>("opened");

    const QString help = file("notes.txt");
    QTest::newRow("contents") << HelpCommands::Index << help << true << 0L << true;
    QTest::newRow("key") << HelpCommands::Key << help << true << 0L << true;
    QTest::newRow("several keywords") << HelpCommands::MultiKey << help << true << 13705L << false;
    QTest::newRow("window position") << HelpCommands::SetWinPos << help << true << 13705L << false;
    QTest::newRow("quit") << HelpCommands::Quit << help << true << 0L << false;
    // The file is checked before the opener is asked, so nothing is opened although the opener
    // would have agreed.
    QTest::newRow("missing file") << HelpCommands::Index << file("none.txt") << true << long(ENOENT)
                                  << false;
    QTest::newRow("no program opens it")
        << HelpCommands::Index << help << false << long(ENOEXEC) << true;
}

void tst_CommonDialog::showHelp() {
    QFETCH(long, command);
    QFETCH(QString, helpFile);
    QFETCH(bool, opens);
    QFETCH(long, raised);
    QFETCH(bool, opened);
    clsCommonDialog cd;
    cd.setHelpCommand(command);
    cd.setHelpFile(helpFile);
    QStringList asked;
    // Replaces the real opener, so no program starts; it records the path and answers as the row
    // says.
    cd.setOpener([&](const QString& path) {
        asked << path;
        return opens;
    });

    long error = 0;
    QString text, source;
    try {
        cd.ShowHelp();
    } catch (const CommonDialogError& e) {
        error = e.Number();
        text = e.Description();
        source = e.Source();
    }

    QCOMPARE(error, raised);
    QCOMPARE(asked, opened ? QStringList{helpFile} : QStringList{});
    if (raised == 13705)
        QCOMPARE(text, QString("Invalid WinHelp Command Passed to ShowHelp function."));
    if (raised) QCOMPARE(source, QString("tst_commondialog.cCommonDialog"));
}

void tst_CommonDialog::errorSources_data() {
    QTest::addColumn<bool>("worker");
    QTest::addColumn<long>("number");
    QTest::addColumn<QString>("source");

    QTest::newRow("dialog") << false << 20001L << "tst_commondialog.cCommonDialog";
    QTest::newRow("worker, 9") << true << 9L << "tst_commondialog.VBError";
    // The boundary for worker errors: numbers up to 1000 name VBError as their source, and from
    // 1001 on it is CommonDialog. Errors of the dialog itself name cCommonDialog.
    QTest::newRow("worker, 1000") << true << 1000L << "tst_commondialog.VBError";
    QTest::newRow("worker, 1001") << true << 1001L << "tst_commondialog.CommonDialog";
}

void tst_CommonDialog::errorSources() {
    QFETCH(bool, worker);
    QFETCH(long, number);
    QFETCH(QString, source);

    const CommonDialogError e = worker ? CommonDialogError::Worker(number, "text")
                                       : CommonDialogError::Dialog(number, "text");
    QCOMPARE(e.Number(), number);
    QCOMPARE(e.Source(), source);
    QCOMPARE(e.Description(), QString("text"));

    clsCommonDialog cd;
    // The 16 custom colours have the indexes 0 to 15, so 16 is the first one out of range.
    QVERIFY_THROWS_EXCEPTION(CommonDialogError, cd.CustomColor(16));
}

QTEST_MAIN(tst_CommonDialog)
#include "tst_commondialog.moc"
