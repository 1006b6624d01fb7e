/*
 * The status texts are made from a configuration and a status filled in by hand, with no engine or
 * window behind them. Each test changes fields and asks again, since the texts are worked out
 * afresh on every call. The last test puts them into a real status bar and compares the width of a
 * pane with that of a plain label.
 */
#include "queldo/shell/status_texts.h"

#include <gmock/gmock.h>

#include <QLabel>

#include "queldo/shell/status_bar.h"

#include "platform/utf16.h"

namespace strevan::test {
namespace {

using Input = _QUELDO_INPUT_PORT_e;

// Starts from the engine's default configuration, so a test sets only the fields its text depends
// on.
class StatusTextsTest : public testing::Test {
protected:
    StatusTextsTest() { CQueldoAPI::Default_Load_Config(&config_); }

    StatusTexts Texts() const { return MakeStatusTexts(config_, status_); }

    _QUELDO_CONFIG_t config_;
    _QUELDO_STATUS_t status_;
};

TEST_F(StatusTextsTest, NamesTheRfChannel) {
    // The channel is an index into the list of its source: 12 in KOR-T gives channel 14. Lists may
    // have gaps, as index 3 of EU-Normal is channel 5 but index 11 is channel 21. With source 0
    // the number is the frequency in KHz. A demodulator without a name reads "Unknown", and a
    // channel or source that cannot be found gives "-".
    const struct {
        BoardVariant board;
        int demodulator, source;
        uint32_t channel;
        const char* text;
    } cases[] = {
        {BoardVariant::UsReceiver, 0, 1, 12, "8VSB KOR-T 14 Ch (473 MHz)"},
        {BoardVariant::UsReceiver, 2, 4, 0, "256QAM EU-Special S01 Ch (107,500 KHz)"},
        {BoardVariant::UsReceiver, 7, 5, 2, "Unknown EU-Digital D113 Ch (113 MHz)"},
        {BoardVariant::EuReceiver, 0, 3, 3, "DVB-T (BW:6MHz) (High Priority) EU-Normal 5 Ch (177,500 KHz)"},
        {BoardVariant::EuReceiver, 1, 3, 11,
         "DVB-T2 (BW:6MHz) (Profile:Auto) (PlpID:Auto) EU-Normal 21 Ch (474 MHz)"},
        {BoardVariant::EuReceiver, 2, 0, 474000, "DVB-C (QAM:Auto) (6.900 Msps) 474,000 KHz"},
        {BoardVariant::EuReceiver, 0, 1, 68, "-"},
        {BoardVariant::EuReceiver, 0, 6, 0, "-"},
    };
    config_.s4_InputPort = Input::Rf;
    for (const auto& one : cases) {
        status_.hardware.s4_BoardVariant = one.board;
        // Both fields get the same number. The board variant decides which is read, so 0 is 8VSB
        // on one board and DVB-T on the other.
        config_.s4_RF_DemodSel_US = _QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e(one.demodulator);
        config_.s4_RF_DemodSel_EU = _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e(one.demodulator);
        config_.s4_RF_Source = _QUELDO_INPUT_HW_RF_SOURCE_e(one.source);
        config_.u4_RF_FreqOrChannel = one.channel;
        EXPECT_EQ(Texts().input, std::string("RF Input: ") + one.text);
    }
}

TEST_F(StatusTextsTest, ShowsThePlaceInAFile) {
    config_.s4_InputPort = Input::File;
    ASSERT_TRUE(SetFieldText(config_.sz_FilePath, "/any/folder/stream.ts"));
    EXPECT_EQ(Texts().input, "FILE Input(1x): /stream.ts");
    EXPECT_EQ(Texts().time, "0 / 0");

    config_.u4_FileBitrate = 5'000'000;
    // 5,000,000 bits a second are 625,000 bytes, so 3599 seconds read 59:59 and 3600 bring in the
    // hour. The product is over two thousand million, too big for a 32-bit int, hence the LL.
    status_.s8_FilePos = 3599 * 625'000LL;
    status_.s8_FileLength = 3600 * 625'000LL;
    EXPECT_EQ(Texts().time, "59:59 / 1:00:00");
    EXPECT_EQ(Texts().signal, "5,000 Kbps");
}

TEST_F(StatusTextsTest, TimesGoOnCountingAfterADay) {
    const LocalTime start{.year = 2026, .month = 12, .day = 31, .hour = 23};
    const LocalTime later{.year = 2027, .month = 1, .day = 2, .hour = 1, .minute = 2, .second = 3};
    config_.s4_InputPort = Input::Ip;
    config_.record.s4_TsRecord = 1;
    // Only the starts are set so far. Without a later time the duration is zero, not negative.
    status_.st_IpStart = status_.st_RecordStart = start;
    EXPECT_EQ(Texts().time, "00:00:00:00");

    status_.st_IpLastRead = status_.st_RecordNow = later;
    status_.s8_RecordLength = 1536LL << 20;
    EXPECT_EQ(Texts().input, R"(IP Input: udp:\\127.0.0.1:5000)");
    // From 23:00:00 on 31 December to 01:02:03 on 2 January is one day, 2:02:03, across the end of
    // a year. The input time shows the day apart, while the recording adds it to the hours as 26.
    EXPECT_EQ(Texts().time, "01:02:02:03");
    EXPECT_EQ(Texts().recording, "26:02:03 (1,536 MBytes)");
}

// A pane is as wide as its text, however often its figures change.
TEST_F(StatusTextsTest, APaneOfTheBarFitsItsText) {
    StatusBar bar;
    const auto& time = *bar.findChild<QLabel*>("Input Status1");
    config_.s4_InputPort = Input::File;
    config_.u4_FileBitrate = 8'000'000;
    // At 1,000,000 bytes a second the text grows from seconds to 1:06:40 and shrinks again at 7.
    // The steps 5 to 9 and 4,000 to 4,001 change a digit but not the length.
    for (const int64_t seconds : {5, 9, 65, 4'000, 4'001, 7}) {
        status_.s8_FilePos = seconds * 1'000'000;
        status_.s8_FileLength = 5'000'000'000;
        bar.Show(config_, status_, TrState::Ok);
        // A new label with the same text and font has no earlier width to hold on to, so its size
        // is the right one.
        QLabel plain(time.text());
        plain.setFont(time.font());
        EXPECT_EQ(time.sizeHint(), plain.sizeHint()) << time.text().toStdString();
    }
}

}  // namespace
}  // namespace strevan::test
