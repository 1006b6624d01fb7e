/*
 * Drives the file input dialog through the real main window, as a user would, and checks its
 * fields, its messages and the window's status and settings. The fixture opens the dialog before
 * each test; its helpers then choose files, enter a bit rate and read texts. Answers for the file
 * chooser are queued ahead, and messages are collected for the test to take. window_.Dialog()
 * stands for the dialog in front, so its meaning changes while the bit rate editor is open.
 */
#include <gmock/gmock.h>

#include <QSlider>

#include "platform/utf16.h"
#include "queldo/dialogs/fields.h"
#include "support/multiplex.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;

class FileDialogTest : public testing::Test {
protected:
    FileDialogTest() { window_.Press("File"); }

    void Open(const std::filesystem::path& file) {
        // The answer must be ready before the click, because the click brings up the chooser.
        window_.Prompts().WillChoose(file);
        window_.ClickInDialog("Open");
    }

    // An accepted value closes the editor. After a refused one it stays open, and the test has to
    // cancel it before it can read the file dialog again.
    void EnterBitrate(const QString& text) {
        window_.ClickInDialog("Edit");
        auto& edit = Child<QLineEdit>(window_.Dialog(), "newBitrate");
        TypeInto(edit, text);
        PressKey(edit, Qt::Key_Return);
    }

    template <class Widget = QLabel>
    std::string Text(const QString& name) {
        return Child<Widget>(window_.Dialog(), name).text().toStdString();
    }

    WindowDriver window_;
};

TEST_F(FileDialogTest, ShowsTheSizesAndTimesOfALargeFile) {
    const auto file = window_.Folder().Write("large.ts", Multiplex{}.Build());
    // More than the 2,147,483,647 that a signed 32-bit integer holds, so sizes in bytes would
    // overflow there. Just the start of the file is a real stream.
    std::filesystem::resize_file(file, 2'500'000'000);
    Open(file);
    EnterBitrate("20000000");
    EXPECT_EQ(Text<QLineEdit>("bitrate"), "20,000,000 bps");
    EXPECT_EQ(Text("size"), "2,500,000 Kbytes");
    // 2,500,000,000 bytes * 8 / 20,000,000 bps = 1000 s, which is 16:40.
    EXPECT_EQ(Text("totalTime"), "16:40");

    // The slider counts units of 1000 bytes: 1,234,567,000 * 8 / 20,000,000 = 493.8 s, shown as
    // 08:13 with the fraction cut off.
    Child<QSlider>(window_.Dialog(), "start").setValue(1'234'567);
    EXPECT_EQ(Text("position"), "1,234,567 Kbytes");
    EXPECT_EQ(Text("positionTime"), "08:13");
    window_.ClickInDialog("OK");
    EXPECT_EQ(window_.Status("Input Config"), "FILE Input(1x): /large.ts");
    EXPECT_EQ(window_.Status("Input Status1"), "08:13 / 16:40");
    EXPECT_EQ(window_.Status("Input Status2"), "20,000 Kbps");
}

TEST_F(FileDialogTest, AFileWithoutPcrsPlaysOnceItHasABitRateInRange) {
    // Without a file there is nothing to edit, so the file dialog stays in front.
    window_.ClickInDialog("Edit");
    EXPECT_EQ(window_.Dialog().windowTitle(), "File Input");

    Open(window_.Folder().Write("bare.ts", StreamBuilder().Build(1s)));
    // One below the lowest rate, one above the highest, and no number at all.
    for (const char* refused : {"499999", "110000001", ""}) {
        EnterBitrate(refused);
        EXPECT_EQ(window_.Dialog().windowTitle(), "Bit-rate Edit (Max : 110,000,000)") << refused;
        EXPECT_THAT(window_.Prompts().TakeMessages(),
                    ElementsAre("The bit rate must be from 500,000 to 110,000,000 bps."));
        window_.ClickInDialog("Cancel");
        EXPECT_EQ(Text<QLineEdit>("bitrate"), "0 bps");
    }
    EXPECT_EQ(Text("totalTime"), "0");
    window_.ClickInDialog("OK");
    EXPECT_FALSE(window_.Action("Play").isEnabled());

    window_.Press("Input");
    // The upper limit itself is accepted, and with a bit rate the file can be played.
    EnterBitrate("110000000");
    window_.ClickInDialog("OK");
    EXPECT_TRUE(window_.Action("Play").isEnabled());
}

TEST_F(FileDialogTest, KeepsItsFileWhenAnotherIsMissingOrItsPathTooLongAndStartsInItsFolder) {
    const Bytes stream = Multiplex{.length = 1s}.Build();
    const auto good = window_.Folder().Write("good.ts", stream);
    Open(good);
    Open(window_.Folder().Path() / "missing.ts");
    // The 4 stands for the separator and ".ts", so the whole path has exactly 259 characters. In a
    // folder of 59 characters the name gets 196: 59 + 1 + 196 + 3 = 259. One more x is too long.
    const std::string longName(259 - window_.Folder().Path().string().size() - 4, 'x');
    Open(window_.Folder().Write(longName + ".ts", stream));
    Open(window_.Folder().Write(longName + "x.ts", stream));
    // Four files were chosen, but only the missing one and the one of 260 characters give a
    // message.
    EXPECT_THAT(window_.Prompts().TakeMessages(),
                ElementsAre("Error!", "The path is longer than 259 characters."));
    EXPECT_EQ(Text<QLineEdit>("path"), window_.Folder().Path() / (longName + ".ts"));
    // Each chooser starts in the folder of the file before.
    EXPECT_THAT(window_.Prompts().TakeStarts(),
                ElementsAre("", window_.Folder().Path(), window_.Folder().Path(), window_.Folder().Path()));
}

TEST_F(FileDialogTest, OnlyOkClosesItAndLoopbackFollowsTheSpeed) {
    QDialog& dialog = window_.Dialog();
    PressKey(dialog, Qt::Key_Escape);
    PressKey(dialog, Qt::Key_Return);
    dialog.close();
    ASSERT_TRUE(dialog.isVisible());

    window_.ClickInDialog("Loopback");
    Choose(Child<QComboBox>(dialog, "speed"), "Max");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "Loopback").isEnabled());
    // At the speed Max the box cannot be changed, yet the setting keeps its 1. Both settings are
    // in effect before OK is pressed.
    EXPECT_EQ(window_.Config().s4_FileLoopback, 1);
    EXPECT_TRUE(window_.Config().IsFileAtMax());
}

}  // namespace
}  // namespace strevan::test
