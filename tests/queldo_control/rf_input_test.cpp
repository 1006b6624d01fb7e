// The RF input from the engine's facade down to the chips of the software board.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "queldo_control/include/queldo_api.h"
#include "support/files.h"
#include "support/multiplex.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using Us = _QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e;
using Eu = _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e;

// The strings join into one text behind the "board type=" line that Boot writes, so each record
// starts with its own newline. The two plp records stand directly after the dvb-t2 carrier whose
// streams they describe.
constexpr char kCarriers[] =
    "\ncarrier khz=521000 standard=8vsb snr=20 level=-52 stream=one.ts"
    "\ncarrier khz=555000 standard=256qam stream=two.ts"
    "\ncarrier khz=498000 standard=dvb-t snr=30.5 level=-48 stream=one.ts"
    "\ncarrier khz=506000 standard=dvb-t2 snr=30.5 bandwidth=7 constellation=256qam"
    "\nplp id=3 stream=one.ts"
    "\nplp id=7 stream=two.ts"
    "\ncarrier khz=346000 standard=dvb-c snr=30.5 ksps=6875 stream=one.ts"
    "\ncarrier khz=354000 standard=dvb-c2 snr=30.5 stream=one.ts";

// SendEvent has to call handled even though the event itself is dropped, because that call is how
// the sender learns that the event has been dealt with.
struct SilentHost : EngineHost {
    void PostEvent(uint32_t, const _EventLogUnit_t&) override {}
    void SendEvent(uint32_t, const _EventLogUnit_t&, std::function<void()> handled) override { handled(); }
    void ShowMessage(const std::string&) override {}
};

class RfInput : public testing::Test {
protected:
    // The two streams differ in their program number, 1 in one.ts and 2 in two.ts, so the program
    // that a test receives tells which carrier or PLP it came from.
    RfInput() {
        folder.Write("one.ts", Multiplex{.length = 1s}.Build());
        folder.Write("two.ts", Multiplex{.length = 1s, .programs = {SimpleProgram(2)}}.Build());
    }

    // Also the way to start the program again: the configuration file stays.
    void Boot(int boardType) {
        // The old engine goes before the boards it runs on, and the new one is made only when the
        // new boards are in place.
        engine.reset();
        boards.reset();
        boards.emplace("board type=" + std::to_string(boardType) + kCarriers);
        engine.emplace();
        ASSERT_EQ(engine->BootInit(&host), 0u);
        ASSERT_EQ(engine->Set_Input_Port(_QUELDO_INPUT_PORT_e::Rf), 0u);
    }

    // Frequencies are in kHz here, as in kCarriers. Tuning does not start playback, so a test can
    // sample the signal before it calls Play.
    void Tune(Us standard, uint32_t khz) {
        engine->Set_HW_RF_Freq_US(standard, _QUELDO_INPUT_HW_RF_SOURCE_e::Frequency, khz, {});
        engine->RF_Play_Ready(1, 1, 1, 1);
    }

    // The engine gets the parameters of all four standards whichever one is chosen. A test changes
    // the fixture's structs before it calls this.
    void Tune(Eu standard, uint32_t khz) {
        engine->Set_HW_RF_Freq_EU(standard, _QUELDO_INPUT_HW_RF_SOURCE_e::Frequency, khz, {}, &dvbT, &dvbT2,
                                  &dvbC, &dvbC2);
        engine->RF_Play_Ready(1, 1, 1, 1);
    }

    std::tuple<int32_t, double, int32_t> Sample() {
        // No expected lock or MER is -1, so an output that the engine leaves unwritten cannot pass
        // for the zeros of an unlocked signal.
        std::tuple<int32_t, double, int32_t> sample{-1, -1, -1};
        auto& [lock, merDb, powerDbm] = sample;
        engine->RF_Get_Info_Status_US(&lock, &merDb, &powerDbm);
        return sample;
    }

    std::vector<uint32_t> Programs() {
        // The units are brought up to date first, as the list read next is the one this call
        // prepares. Table id 0x02 is the PMT, whose key is the program number.
        engine->Update_Table_ES_GUIAccess();
        _TABLE_ES_Info_t info;
        engine->Get_Table_ES_Unit_Info(&info);
        std::vector<uint32_t> programs;
        for (const _TABLE_ES_Unit_t& unit : info.units) {
            if (unit.kind == UnitKind::Table && unit.id == 0x02) programs.push_back(unit.key);
        }
        return programs;
    }

    // Plays until a program appears, or for so many samples that one would have.
    std::vector<uint32_t> Play() {
        EXPECT_EQ(engine->Play(), 0u);
        // A carrier that does not lock never yields a program, so the wait also ends once ten
        // samples are in the history and nothing is being received. The programs are read before
        // Stop.
        EXPECT_TRUE(Eventually([&] {
            return !Programs().empty() || (engine->Get_RF_History()->merDb.count >= 10 &&
                                           engine->Get_Status()->u4_DeviceRxRate == 0);
        }));
        auto programs = Programs();
        engine->Stop();
        return programs;
    }

    // These defaults fit the carriers above: 6'875'000 symbols per second is the ksps=6875 of the
    // DVB-C record, and PLP 7 is the one that carries two.ts.
    _QUELDO_INPUT_HW_RF_DVB_T_t dvbT{.s4_Bandwidth = 4};
    _QUELDO_INPUT_HW_RF_DVB_T2_t dvbT2{.s4_Bandwidth = 3, .s4_PlpId = 7};
    _QUELDO_INPUT_HW_RF_DVB_C_t dvbC{.u4_SymbolRate = 6'875'000};
    _QUELDO_INPUT_HW_RF_DVB_C2_t dvbC2{.s4_DataSliceId = -1, .s4_PlpId = -1};

    FastClock clock{50};
    ScratchFolder folder;
    SilentHost host;
    std::optional<SoftwareBoards> boards;
    // Declared last and so destroyed first, while the boards, the host and the clock still exist.
    std::optional<CQueldoAPI> engine;
};

TEST_F(RfInput, EachReceiverBootsWithItsVariantAndRange) {
    const std::tuple<int, BoardVariant, uint32_t, uint32_t> cases[] = {
        {6, BoardVariant::UsReceiver, 54'000'000, 866'000'000},
        {7, BoardVariant::UsReceiver, 40'000'000, 1'002'000'000},
        {8, BoardVariant::EuReceiver, 40'000'000, 1'002'000'000},
    };
    for (const auto& [type, variant, minHz, maxHz] : cases) {
        Boot(type);
        const _QUELDO_STATUS_t* status = engine->Get_Status();
        EXPECT_EQ(status->hardware.s4_BoardVariant, variant) << type;
        EXPECT_THAT(std::pair(status->s4_TunerFreqMin, status->s4_TunerFreqMax), FieldsAre(minHz, maxHz));
    }
}

TEST_F(RfInput, OnlyALockedCarrierBringsItsPrograms) {
    Boot(7);
    Tune(Us::Vsb8, 521'000);
    EXPECT_THAT(Play(), ElementsAre(1));
    const _QUELDO_STATUS_t* status = engine->Get_Status();
    EXPECT_THAT(std::tuple(status->s4_Lock, status->f8_Mer, status->s4_PowerDbm), FieldsAre(1, 20, -52));
    EXPECT_EQ(engine->Get_RF_History()->merDb.Newest(), 20);
    EXPECT_EQ(engine->Get_RF_History()->powerDbm.Newest(), -52);

    // Each pair misses in one respect: 527000 has no carrier at all, and 521000 has one, but of
    // 8vsb and not of 64-QAM.
    for (const auto& [standard, khz] : {std::pair{Us::Vsb8, 527'000}, {Us::Qam64, 521'000}}) {
        Tune(standard, khz);
        EXPECT_THAT(Play(), IsEmpty()) << khz;
        EXPECT_EQ(engine->Get_Status()->s4_Lock, 0);
    }
}

TEST_F(RfInput, TheSampleOfEveryDvbStandardIsTwoDecibelsBelowItsRecord) {
    Boot(8);
    for (const auto& [standard, khz] :
         {std::pair{Eu::DvbT2, 506'000}, {Eu::DvbC, 346'000}, {Eu::DvbC2, 354'000}, {Eu::DvbT, 498'000}}) {
        SCOPED_TRACE(khz);
        Tune(standard, khz);
        RfStatusEu status;
        engine->RF_Get_Info_Status_EU(&status);
        EXPECT_TRUE(status.IsLocked());
        // The index of the variant is compared with the enum's value, so the alternatives must
        // stay in the order of the enumerators.
        EXPECT_EQ(status.signal.index(), static_cast<size_t>(standard));
        EXPECT_EQ(status.merDb, 30.5);
        // The record's 30.5 dB is sampled as 30.5 - 2 = 28.5.
        EXPECT_THAT(Sample(), FieldsAre(1, 28.5, status.levelDbm));
    }
    // With another bandwidth the same carrier no longer locks: lock and MER fall to 0, while the
    // power is still measured.
    dvbT.s4_Bandwidth = 3;
    Tune(Eu::DvbT, 498'000);
    EXPECT_THAT(Sample(), FieldsAre(0, 0, -48));
}

TEST_F(RfInput, EachPlpHasItsRecordAndItsPrograms) {
    Boot(8);
    // The information is fetched by position, 0 or 1, but tuning goes by the PLP's id, 3 or 7.
    for (const auto& [index, id, program] : {std::tuple{0, 3, 1}, {1, 7, 2}}) {
        dvbT2.s4_PlpId = id;
        Tune(Eu::DvbT2, 506'000);
        _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_ plp;
        engine->Get_Status_DVB_T2_PlpInfo(index, &plp);
        EXPECT_THAT((std::array<int, 4>{plp.id, plp.modulation, plp.groupId, plp.maxBlocks}),
                    ElementsAre(id, 3, 1, 202));
        EXPECT_THAT(Play(), ElementsAre(program));
    }
}

TEST_F(RfInput, ASavedChannelPlaysAfterARestart) {
    Boot(8);
    Tune(Eu::DvbT2, 506'000);
    // Nothing is tuned after this second start, so program 2 can only come from the saved
    // frequency, standard and PLP.
    Boot(8);
    EXPECT_THAT(Play(), ElementsAre(2));

    Boot(6);
    Tune(Us::Qam256, 555'000);
    Boot(6);
    EXPECT_THAT(Play(), ElementsAre(2));
}

}  // namespace
}  // namespace strevan::test
