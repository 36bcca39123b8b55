#pragma once
// StripCommands: the keyboard's side of the main window, one of frmMain's parts. It serves the
// glyph buttons (their press and release, and the commands of the keyboard's buttons: device,
// channel, octave, speakers, key style and play, tempo and time), the status labels with the
// tip bar and the hover look, the instrument selector, and the command keys. The window owns
// the widgets and the other parts; this part works them. The handlers and commands keep the
// window's names; what the part adds is named in the modern style.

#include <QString>
#include <cstdint>
#include <memory>

class KeyboardInstrument;
class clsComboBox32;
class frmMain;

class StripCommands {
public:
    explicit StripCommands(frmMain& window);
    ~StripCommands();

    // The glyph buttons lblButton(index)
    void lblButton_MouseDown(int index, int button);
    void lblButton_MouseMove(int index);
    void lblButton_MouseUp(int index, int button);
    // A left click on lblButton(index) made without the pointer (for assistive technologies):
    // its press and its release command, as a click runs them; a disabled button does nothing.
    void ClickButton(int index);
    // The release command of lblButton(index) from its row (StripButtons).
    void RunButtonCommand(int index);
    void DrawButtonHover(int index);
    void ClearHoverOutside();

    // The status labels lblpiano(index), the keyboard under the pointer, the tip bar
    void lblpiano_MouseDown(int index, int button);
    void lblpiano_MouseMove(int index);
    void lblpiano_MouseUp(int index, int button);
    void Klavora1_MouseMove();
    void ShowTip(int tip);
    // The text of tip number `tip` as the tip bar would show it now.
    QString TipText(int tip) const;

    // The instrument selector
    void cboMusical_Click();
    // Back to the keyboard after anything that took the selector away (the window coming to
    // the front, a dialog that disabled it).
    void AttachMusicalCombo();
    void FillMusicalList();
    // The window came to the front: the list's flat look is dropped and the selector attached
    // again.
    void windowActivated();
    // The flat looks let the selector go, at the close.
    void destroyFlatLooks();

    // The command keys (virtual-key code, shift state 1 Shift, 2 Ctrl, 4 Alt): a key-down, and
    // the key-up of a real release.
    void Form_KeyDown(int key, int shift);
    void Form_KeyUp(int key, int shift);

    // The commands of the keyboard's buttons, run from their rows
    void PrevDeviceCommand();
    void NextDeviceCommand();
    void PrevChannelCommand();
    void NextChannelCommand();
    void OctaveDownCommand();
    void OctaveUpCommand();
    void SpeakerLeftCommand();
    void SpeakerCenterCommand();
    void SpeakerRightCommand();
    void KeyStyleCommand();
    void KeyPlayCommand();
    void TempoUpPress();
    void TempoUpCommand();
    void TempoDownPress();
    void TempoDownCommand();
    void TempoCommand();
    void TimeCommand();
    void PauseMetronomePress(); // the metronome pauses while the button is held

private:
    void StepChannelCommand(bool next);
    void ShowDeviceName();
    void ShowChannel();
    void ShowOctave();
    KeyboardInstrument& instrument() const;

    frmMain& w_;
    bool ButtonPressed = false;
    // Command-key state of the Shift+digit instrument choice
    bool DigitPending = false;
    bool DigitSelecting = false;
    std::int16_t DigitValue = 0;
    std::int16_t DigitMusical = 0;
    // The selector's flat look: the list slot from the filling, the focus slot from
    // AttachMusicalCombo.
    std::unique_ptr<clsComboBox32> musicalListFlat_, musicalFocusFlat_;
};
