/*
 * Drives the IP and TS input dialogs through the main window and reads the outcome from the status
 * bar, the configuration and the message boxes. The IP tests type bad and good destinations, and
 * one plays a stream sent over the loopback adapter. The TS test compares the US and EU boards.
 * The last test opens four dialogs in turn and checks what they share: a fixed size, the return
 * from being minimised and the refusal to close by the close box.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QWindow>

#include "dialog_driver.h"
#include "support/multiplex.h"
#include "support/software_boards.h"
#include "support/udp_sender.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;

TEST(IpDialog, RefusesAPortThatWouldWrapAndKeepsTheAdapterWithoutASelection) {
    DialogDriver window;
    // A number that no selection in this test sets, so finding 77 again after OK shows that the
    // field was left alone.
    window.Api().Set_IP_DeviceNum(77);
    window.Press("IP-In");
    // The last 9 would make 399, above 255, so the field does not take it and the address ends as
    // 239.1.2.39.
    window.Type("address", "239.1.2.399");
    // 66770 is 65536 + 1234: cut to 16 bits it would pass for the valid port 1234.
    window.Type("port", "66770");
    window.ClickInDialog("OK");
    EXPECT_THAT(window.Messages(), ElementsAre("Port Number Range : 1 ~ 65535"));
    EXPECT_EQ(window.Config().u2_IP_DestPort, 5000);

    window.Type("port", "1234");
    // Return in the field must leave the dialog open, because the next line still clicks its OK.
    PressKey(window.Control<QLineEdit>("port"), Qt::Key_Return);
    window.ClickInDialog("OK");
    EXPECT_EQ(window.Status("Input Config"), R"(IP Input: udp:\\239.1.2.39:1234)");
    EXPECT_EQ(window.Config().u1_IP_DeviceNum, 77);
    EXPECT_FALSE(window.Action("Output").isEnabled());
}

TEST(IpDialog, RefusesAnAddressOfFewerThanFourNumbersAndAnEmptyPortOrPortZero) {
    DialogDriver window;
    window.Press("IP-In");
    const auto addressMessage = "IP Addr. : four numbers of 0 to 255, as in 239.1.2.3";
    const auto portMessage = "Port Number Range : 1 ~ 65535";
    // Each row has one fault, so just one message may come. The first element spells out the tuple
    // type for the braced rows after it.
    for (const auto& [address, port, message] : {std::tuple("239.1.1", "1234", addressMessage),
                                                 {"239.1..1", "1234", addressMessage},
                                                 {"", "1234", addressMessage},
                                                 {"239.1.1.1", "", portMessage},
                                                 {"239.1.1.1", "0", portMessage},
                                                 {"239.1.1.1", "00000", portMessage}}) {
        window.Type("address", address);
        window.Type("port", port);
        window.ClickInDialog("OK");
        EXPECT_THAT(window.Messages(), ElementsAre(message)) << address << " " << port;
        EXPECT_TRUE(window.HasDialog());
    }
    EXPECT_EQ(window.Status("Input Config"), R"(IP Input: udp:\\127.0.0.1:5000)");
    window.Type("port", "1");
    window.ClickInDialog("OK");
    EXPECT_FALSE(window.HasDialog());
    EXPECT_EQ(window.Status("Input Config"), R"(IP Input: udp:\\239.1.1.1:1)");
}

TEST(IpDialog, LeadsToALiveAnalysis) {
    SKIP_WITHOUT_CAPTURE_RIGHT();
    UdpSender sender;
    DialogDriver window;
    window.Press("IP-In");
    window.Select("adapter", "lo");
    window.Type("address", "127.0.0.1");
    window.Type("port", QString::number(sender.Port()));
    window.ClickInDialog("OK");
    window.Press("Play");
    ASSERT_EQ(window.Status("Active Status"), "Play");

    const Bytes stream = Multiplex{.standard = Standard::Atsc}.Build();
    constexpr size_t kDatagramSize = 7 * kPacketSize;
    size_t sent = 0;
    EXPECT_TRUE(WaitUntil([&] {
        // Each poll sends one datagram. The index wraps at the number of whole datagrams in the
        // stream, so with 10 of them the eleventh poll sends the first again; a shorter rest at
        // the end is not sent.
        sender.Send(ByteSpan(stream).subspan(sent++ % (stream.size() / kDatagramSize) * kDatagramSize,
                                             kDatagramSize));
        return window.Frame().Context().index.GetServiceName(1) == "7-1 Test 1";
    }));
}

TEST(TsDialog, OnlyTheUsBoardHasAConnectorToChoose) {
    {
        DialogDriver window;
        window.Press("TS-In");
        window.Select("port", "SMPTE 310M");
        // Esc must do nothing: the Return after it still accepts the connector chosen above.
        PressKey(window.Dialog(), Qt::Key_Escape);
        PressKey(window.Dialog(), Qt::Key_Return);
        EXPECT_FALSE(window.HasDialog());
        EXPECT_EQ(window.Status("Input Config"), "TS Input: SMPTE-310M");
    }
    // The block above has closed the first window by now, so the next one starts with the EU board
    // in place.
    const SoftwareBoards euBoard("board type=8");
    const DialogDriver window;
    window.Press("TS-In");
    EXPECT_FALSE(window.HasDialog());
}

// Minimise would take the blocked main window with it, and maximise spread the fields over the screen.
TEST(InputAndSettingsDialogs, KeepTheirSizeAndComeBackWithTheWindowWhenMinimised) {
    for (const char* command : {"IP-In", "TS-In", "File", "Settings"}) {
        DialogDriver window;
        window.Press(command);
        QDialog& dialog = window.Dialog();
        EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
            << command;
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint) << command;
        // Equal limits leave no room to resize.
        EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << command;

        // Both windows are minimised, since the dialog blocks the main window and either one left
        // behind would strand the user.
        window.Frame().setWindowState(Qt::WindowMinimized);
        dialog.setWindowState(Qt::WindowMinimized);
        EXPECT_TRUE(WaitUntil([&] { return !dialog.isMinimized() && !window.Frame().isMinimized(); }))
            << command;
        // The close box does what Esc does: here nothing, and the keys still go to the dialog. This is the
        // way by which the window manager's close request comes.
        QWidget* focus = QApplication::focusWidget();
        dialog.windowHandle()->close();
        ProcessEvents();
        EXPECT_TRUE(dialog.isVisible()) << command;
        EXPECT_EQ(QApplication::focusWidget(), focus) << command;
        EXPECT_EQ(QApplication::activeWindow(), &dialog) << command;
    }
}

}  // namespace
}  // namespace strevan::test
