// The drivers against a chip that answers from a script, so that driver and model cannot share a mistake.
#include "kvt2api/board_test.h"
#include "kvt2api/receiver/i2c_port.h"
#include "kvt2api/receiver/si2176.h"
#include "kvt2api/receiver/si21xx_front_end.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// The first byte of a command selects the reply, which then stays in place until the next command.
// A driver that polls therefore sees the same status again and again.
struct ScriptedChip : I2cChip {
    bool Answers() const override { return true; }
    void Receive(ByteSpan bytes) override {
        commands.emplace_back(bytes.begin(), bytes.end());
        // Without a script the reply is the single byte 0x80, which the drivers take as a
        // completed command without an error.
        reply = replies.contains(bytes[0]) ? replies[bytes[0]] : Bytes{0x80};
    }
    uint8_t Send(size_t index) override {
        ++bytesRead;
        // Bytes beyond the script read as zero, so a script can stop at the last byte that matters
        // to a test.
        return index < reply.size() ? reply[index] : 0;
    }

    // By opcode.
    std::map<uint8_t, Bytes> replies;
    Bytes reply = {0x80};
    std::vector<Bytes> commands;
    size_t bytesRead = 0;
};

class ChipCommands : public BoardTest {
protected:
    void SetUp() override {
        Open("board type=8");
        Board().With([this](BoardHardware& board) {
            // Attached after Open, so the lists of commands do not contain anything sent while the
            // device was being opened.
            board.i2c.Attach(0xC6, tuner);
            board.i2c.Attach(0xC8, chip);
        });
        APlusFE_SetI2CMaster(&gc_I2CMaster);
        gc_I2CMaster.SetEnable(true, true);
        // Init of the Si2177 checks this reply; the test of the wrong part changes its last byte.
        tuner->replies[0x02] = {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x50};
    }

    uint32_t Send(Si2164Command command, const Si2164CmdArgs& arguments) {
        // The dispatcher takes just a code and finds the arguments in the context, so they have to
        // be stored there first.
        demod.arguments[command.code] = arguments;
        return Si2164_L1_DispatchCommand(demod, command.code);
    }

    std::shared_ptr<ScriptedChip> chip = std::make_shared<ScriptedChip>();
    std::shared_ptr<ScriptedChip> tuner = std::make_shared<ScriptedChip>();
    Si2164Context demod;
};

TEST_F(ChipCommands, ArgumentsArePacked) {
    // A case holds the command, its arguments, the bytes expected on the bus and the number of
    // reply bytes read. Wide arguments go out lowest byte first: 3328 is 0x0D00 and becomes 00 0D.
    // Small ones share a byte: for DD_EXT_AGC_SAT 5, 1, 2 and 0 make 5 + (1 << 3) + (2 << 4) =
    // 0x2D.
    const std::tuple<Si2164Command, Si2164CmdArgs, Bytes, size_t> cases[] = {
        {Si2164_L1_START_CLK,
         {0x12, 0, 2, 0, 3328, 22, 0, 0},
         {0xC0, 0x12, 0, 2, 0, 0x0D, 22, 0, 0, 0, 0, 0, 0},
         0},
        {Si2164_L1_POWER_UP, {6, 8, 15, 0, 0, 1, 1, 1, 4, 1, 1}, {0xC0, 6, 8, 15, 0, 0x30, 0xC1, 1}, 1},
        {Si2164_L1_SET_PROPERTY, {0, 0x1234, 0xABCD}, {0x14, 0, 0x34, 0x12, 0xCD, 0xAB}, 4},
        {Si2164_L1_DD_SET_REG, {7, 8, 9, 0x01020304}, {0x8E, 7, 8, 9, 4, 3, 2, 1}, 1},
        {Si2164_L1_DD_EXT_AGC_SAT, {5, 1, 2, 0, 5, 21, 1, 2}, {0x8A, 0x2D, 5, 21, 1, 2}, 3},
        {Si2164_L1_SCAN_CTRL, {3, 0xF0000001}, {0x31, 3, 0, 0, 1, 0, 0, 0xF0}, 1},
        {Si2164_L1_DVBC2_DS_PLP_SELECT, {4, 1, 5}, {0x93, 4, 1, 5}, 1},
    };
    for (const auto& [command, arguments, bytes, replySize] : cases) {
        // The count runs on in the chip, so it is reset before each command. START_CLK must read
        // nothing back.
        chip->bytesRead = 0;
        ASSERT_EQ(Send(command, arguments), KVT_OK);
        EXPECT_EQ(chip->commands.back(), bytes);
        EXPECT_EQ(chip->bytesRead, replySize);
    }
}

TEST_F(ChipCommands, ABadCommandSendsNothing) {
    EXPECT_EQ(Si2164_L1_START_CLK(demod, 0x12, 0, 2, 0, 574, 22, 0, 0), 1u);
    EXPECT_EQ(Si2164_L1_DD_EXT_AGC_TER(demod, 0, 0, 0, 0, 21, 6, 0, 0), 1u);
    EXPECT_EQ(Si2164_L1_DVBT2_FEF(demod, 6, 0), 1u);
    // 256 is one more than a byte can hold. Arguments out of range give 1, an unknown command code
    // 240 and an unknown property 241.
    EXPECT_EQ(Si2164_L1_DVBT2_PLP_SELECT(demod, 256, 1), 1u);
    EXPECT_EQ(Si2164_L1_DispatchCommand(demod, 0x0600C0), 240u);
    EXPECT_EQ(Si2176Context().SetPropertyByCode(0x0403), 241u);
    EXPECT_EQ(Si2177Context().WriteProperty(0x0403), 241u);
    EXPECT_THAT(chip->commands, IsEmpty());
    EXPECT_THAT(tuner->commands, IsEmpty());
}

TEST_F(ChipCommands, RepliesAreParsed) {
    // A case sets one byte of an otherwise empty reply. 0x21 splits into 1 and 2 by halves; 0x80
    // as the upper byte of a signed 16-bit field is -32768. TPS_LENGTH has seven bits with a sign:
    // 0x7F is -1, and 0x80 is 0 because its top bit lies outside the field.
    const std::tuple<Si2164Command, size_t, uint8_t, std::map<std::string, int>> cases[] = {
        {Si2164_L1_GET_REV, 9, 0x21, {{"CHIPREV", 1}, {"MCM_DIE", 2}}},
        {Si2164_L1_DD_SSI_SQI, 2, 0xFF, {{"SQI", -1}}},
        {Si2164_L1_DVBT2_STATUS, 5, 0x80, {{"AFC_FREQ", -32768}}},
        {Si2164_L1_DVBT_STATUS, 12, 0x7F, {{"TPS_LENGTH", -1}}},
        {Si2164_L1_DVBT_STATUS, 12, 0x80, {{"TPS_LENGTH", 0}}},
        {Si2164_L1_DVBC2_STATUS, 8, 0xDA, {{"DVBC2_STATUS", 2}, {"CONSTELLATION", 11}, {"SP_INV", 1}}},
        {Si2164_L1_DVBT2_PLP_INFO, 5, 0x5B, {{"PLP_MOD_MSB", 1}, {"PLP_COD", 5}, {"PLP_GROUP_ID_LSB", 5}}},
    };
    for (const auto& [command, position, byte, fields] : cases) {
        Bytes& reply = chip->replies[command.code & 0xFF] = Bytes(16);
        reply[0] = 0x80;
        reply[position] = byte;
        ASSERT_EQ(command(demod), KVT_OK);
        for (const auto& [name, value] : fields) {
            EXPECT_EQ(command.Reply(demod)[name], value) << name;
        }
    }
}

TEST_F(ChipCommands, AFailureKeepsTheLastGoodReply) {
    chip->replies[0x8B] = {0x80, 73, 25};
    ASSERT_EQ(Si2164_L1_DD_SSI_SQI(demod, -50), KVT_OK);

    // 0xC0 is a completed command with the error bit set. It is reported as 5, and seven more
    // bytes are read after the three of the reply.
    chip->replies[0x8B] = {0xC0, 1, 1};
    chip->bytesRead = 0;
    EXPECT_EQ(Si2164_L1_DD_SSI_SQI(demod, -50), 5u);
    EXPECT_EQ(chip->bytesRead, 3u + 7);
    // The status now lacks the bit for a completed command, so the driver polls until its limit of
    // one second and returns 4. The earlier calls took no time on the clock.
    chip->replies[0x8B] = {0x00, 2, 2};
    EXPECT_EQ(Si2164_L1_DD_SSI_SQI(demod, -50), 4u);
    EXPECT_EQ(clock.Elapsed(), 1s);
    boards->Silence(0xC8);
    EXPECT_EQ(Si2164_L1_DD_SSI_SQI(demod, -50), 3u);
    EXPECT_EQ(demod.channel.CheckStatus(), 7u);

    // 73 and 25 come from the first reply; neither the 1s nor the 2s of the failed ones replaced
    // them. The flags, however, are those of the reply with the error.
    EXPECT_EQ(Si2164_L1_ResponseText(demod, 0x01008B, " "),
              "DD_SSI_SQI  -DDINT   NOT_TRIGGERED -SCANINT NOT_TRIGGERED -ERR     ERROR    -CTS     COMPLETED"
              " -SSI     73 -SQI     25");
}

TEST_F(ChipCommands, TextsNameWhatHasAName) {
    // No command has been sent yet, so the status is still empty and the text shows it as waiting.
    EXPECT_THAT(Si2164_L1_ResponseText(demod, 0x010087, "|"), HasSubstr("|-CTS          WAIT     |"));
    EXPECT_EQ(Si2164_L1_ResponseText(demod, 0x010003, "|"), "");
    // The lower four bits of 0x29 are 9, an FFT mode without a name, so the number itself is
    // printed. The guard interval in the same reply has a name.
    chip->replies[0x50] = {0x83, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0x29};
    Si2164_L1_DVBT2_STATUS(demod, 0);
    EXPECT_THAT(Si2164_L1_ResponseText(demod, 0x010050, "|"),
                testing::AllOf(HasSubstr("DVBT2_STATUS |-DDINT         TRIGGERED    |"),
                               HasSubstr("|-FFT_MODE      9|-GUARD_INT     1_16  |")));

    EXPECT_EQ(Si2164_L1_ErrorText(13), "Unknown Si2164 error code");
    EXPECT_EQ(Si2177_L1_ErrorText(0x10D), "Si2177 Error TUNINT Timeout");
}

TEST_F(ChipCommands, TheSi2177ChecksItsPartAndWaitsForBothFlags) {
    Si2177Context driver;
    // All three have the bit for a completed command. Without bit 0 the result is 13; with bit 0
    // but without bit 2 it is 14; 0x85 has both and succeeds. As 0x80 lacks both and gives 13, bit
    // 0 is waited for first.
    for (const auto& [status, result] : {std::pair{0x80, 13u}, {0x83, 14u}, {0x85, 0u}}) {
        tuner->replies[0x41] = {static_cast<uint8_t>(status)};
        EXPECT_EQ(driver.TuneAndWait(TunerMode::Digital, 498'000'000), result);
    }
    tuner->commands.clear();
    tuner->replies[0x02].back() = 0x4E;
    EXPECT_EQ(driver.Init(), 12u);
    // Init stops at the part check, after two commands, and sends nothing more to a part it does
    // not know.
    EXPECT_EQ(tuner->commands.size(), 2u);
}

TEST_F(ChipCommands, ARefreshTurnsRepliesIntoTheStatus) {
    tuner->replies[0x42] = {0x80, 0, 0, 0xC4};
    // Worked values: 6 and 25 are 2.5e-6; 34 12 is 0x1234, lowest byte first; 122 quarters of a
    // decibel are 30.5; F6 FF is -10. BF 08 is 2239 in units of 10 kbit/s, hence 22,390. The
    // tuner's 0xC4 is -60 as a signed byte.
    chip->replies = {
        {0x87, {0x80, 0, 0x06, 2, 0xBF, 0x08}},
        {0x82, {0x80, 6, 25}},
        {0x84, {0x80, 0x34, 0x12}},
        {0xA0, {0x80, 0, 0x02, 122, 0xF6, 0xFF, 0, 0, 9, 0x17, 0x3D}},
    };
    Si21xxFrontEnd frontEnd;
    frontEnd.Init();
    // Before a standard is chosen there is no status to give, and the result is empty.
    EXPECT_FALSE(frontEnd.RefreshStatus());
    ASSERT_TRUE(frontEnd.SwitchStandard(Si21xxStandard::DvbT, false));
    // If the refresh failed, a default status is compared, so the checks below fail with readable
    // values rather than an exception.
    const FrontEndStatus s = frontEnd.RefreshStatus().value_or(FrontEndStatus());
    EXPECT_THAT((std::array{s.demodLock, s.fecLock, s.afcFrequency, s.constellation, s.codeRate, s.codeRateLp,
                            s.fftMode, s.guardInterval, s.uncorrectable, s.tsKbps}),
                ElementsAre(1, 0, -10, 2, 5, 0, 2, 2, 0x1234, 22'390));
    EXPECT_THAT((std::array<double, 4>{s.cnDb, s.ber, s.per, s.rssiDbm}),
                ElementsAre(30.5, testing::DoubleEq(2.5e-6), -1, -60));
}

}  // namespace
}  // namespace strevan::test
