// Latin text in the Latin face, Hangul in the Korean one, in menus, tips and labels: a
// backslash is a backslash everywhere (the Korean face draws it as the won sign).

#include "Doubles.h"
#include "app/GlyphPainter.h"
#include "app/MainMenu.h"
#include "keyboard/KeyboardState.h"
#include "keyboard/frmUDeviceMenu.h"
#include "media/frmOption.h"
#include "platform/desktop/TextFonts.h"
#include "ui/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QGlyphRun>
#include <QImage>
#include <QMenu>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

namespace {

// The face that draws the text's first glyph in the font.
QString FaceOf(const QFont& font, const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return runs.isEmpty() ? QString() : runs.first().rawFont().familyName();
}

// The entry as the menu draws it.
QImage Entry(QMenu& menu, QAction* action) {
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    return menu.grab(menu.actionGeometry(action)).toImage();
}

// A menu with the same entries as the source, in one face alone.
void FillLike(QMenu& menu, const QMenu& source, const QString& face) {
    QFont font = source.font();
    font.setFamilies({face});
    menu.setFont(font);
    for (const QAction* a : source.actions()) {
        QAction* copy = menu.addAction(a->text());
        copy->setCheckable(a->isCheckable());
        copy->setChecked(a->isChecked());
        copy->setVisible(a->isVisible());
    }
}

} // namespace

class TestTextFonts : public QObject {
    Q_OBJECT

private slots:
    void keyMenuDrawsTheBackslash() {
        KeyboardState state;
        frmUDeviceMenu form(state);
        QMenu& layouts = *form.mnuPiano[0];
        const int second = 1;
        QVERIFY(form.mnuKeyboard[second]->text().endsWith('\\'));

        QMenu latin, korean;
        FillLike(latin, layouts, platform::TextFonts::Latin);
        FillLike(korean, layouts, platform::TextFonts::Korean);
        const QImage inLatin = Entry(latin, latin.actions()[second]);
        // The two faces must draw the caption differently, or the comparison shows nothing.
        QVERIFY(inLatin != Entry(korean, korean.actions()[second]));
        QCOMPARE(Entry(layouts, form.mnuKeyboard[second]), inLatin);
    }

    void everyTextPlaceSetsLatinFirst_data() {
        QTest::addColumn<QFont>("font");
        KeyboardState state;
        frmUDeviceMenu keyForm(state);
        QTest::newRow("key menu") << keyForm.mnuKey->font();
        QTest::newRow("key menu, Korean entries") << keyForm.mnuPiano[2]->font();
        frmOption cdForm;
        QTest::newRow("popup menu") << MainMenu(cdForm, nullptr).font();
        QTest::newRow("CD playback menu") << cdForm.mnuCDPlayback->font();
        QTest::newRow("CD tracks menu") << cdForm.mnuCDTracksMenu->font();
        QTest::newRow("labels and tip bar") << GlyphPainter::TextFont(8.25);
        doubles::AlertRecorder alerts;
        frmAbout about(alerts, {}, 1, 0);
        QTest::newRow("About box") << about.font();
        platform::TextFonts::InstallApplicationFont();
        QTest::newRow("message boxes") << QApplication::font("QMessageBox");
        QTest::newRow("tool tips") << QApplication::font("QTipLabel");
    }

    void everyTextPlaceSetsLatinFirst() {
        QFETCH(QFont, font);
        QCOMPARE(FaceOf(font, "\\"), QString(platform::TextFonts::Latin));
        QCOMPARE(FaceOf(font, "Key"), QString(platform::TextFonts::Latin));
        QCOMPARE(FaceOf(font, QString::fromUtf8("키")), QString(platform::TextFonts::Korean));
    }
};

QTEST_MAIN(TestTextFonts)
#include "tst_textfonts.moc"
