/*
 * Streams built in memory are played to their end through a window, and the tests then ask its
 * index for names, kinds and table data, as a check on what the index took from the engine. One
 * test drives a second index by hand to see what a refresh reports. The last puts recording panels
 * in place of the real ones and compares the order in which one update reaches them.
 */
#include <gmock/gmock.h>

#include "support/multiplex.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

TEST(TableEsIndex, NamesTheServicesAndPidsOfADvbStream) {
    Multiplex mux{.programs = {SimpleProgram(1), SimpleProgram(2)}};
    // The SDT gets a period of zero here because its sections are placed by hand below.
    mux.periods[TableId::Sdt] = 0s;
    // The second name claims more bytes than its descriptor has.
    const Bytes services = Join({Hex("2001 FF  0001 FC 800F  5F04 00000028  4807 02 00 04 41 7E C0 42"),
                                 Hex("0002 FC 800B  4805 01 00 FF 43 44  5F02 4545")});
    const Bytes stream =
        mux.Builder()
            .Section(kSdtPid, LongSection({TableId::Sdt, kTransportStreamId}, services), {500ms})
            .Section(kSdtPid, Sdt({{9, "Other"}}, 0, TableId::SdtOther), {500ms, 250ms})
            .Build(mux.length);
    WindowDriver window;
    window.SetMode(_QUELDO_ANALYZE_MODE_e::Dvb);
    window.PlayToEnd(stream);
    const TableEsIndex& index = window.Frame().Context().index;
    const TsNames& names = window.Frame().Context().names;

    int kind = 0;
    EXPECT_EQ(index.GetServiceName(1, &kind), "AB");
    EXPECT_EQ(kind, 2);
    // The name ends with its own descriptor. Nothing of the descriptor that follows runs into it.
    EXPECT_EQ(index.GetServiceName(2), "CD");
    // Service 9 stands only in the SDT of another stream, so it has a kind but no name.
    EXPECT_EQ(index.GetServiceName(9, &kind), "");
    EXPECT_EQ(kind, TableEsIndex::kOtherService);

    // Two tables share this PID, so its description joins both short names with a comma.
    EXPECT_EQ(index.GetPidDescription(kSdtPid),
              names.GetTableShortName(TableId::Sdt) + ", " + names.GetTableShortName(TableId::SdtOther));
    EXPECT_EQ(index.GetPidDescription(0x0200), "PMT");
    EXPECT_EQ(index.GetPidDescription(0x0777), "Unknown");
    EXPECT_EQ(index.GetStreamDescription(0x0101, &kind), names.GetStreamTypeName(StreamType::Mpeg2Video));
    EXPECT_EQ(kind, TableEsIndex::kVideo);

    // The program number and the PMT PID must both match. Program 2 is found on 0x0200, while
    // program 1 on the same PID gives null.
    EXPECT_EQ(index.FindPmtData(2, 0x0200)->pcrPid, 0x0201);
    EXPECT_EQ(index.FindPmtData(1, 0x0200), nullptr);
    EXPECT_NE(index.FindUnitByPid(StreamType::PrivatePes, 0x0101), nullptr);
    EXPECT_EQ(index.FindUnitByPid(StreamType::H264, 0x0101), nullptr);
}

TEST(TableEsIndex, NamesAtscChannelsAndForgetsThemAtTheNextStart) {
    WindowDriver window;
    // The reference is taken before the first run and stays valid over both, since the same index
    // is filled again.
    const TableEsIndex& index = window.Frame().Context().index;
    window.PlayToEnd(Multiplex{.standard = Standard::Atsc}.Build());
    int kind = -1;
    EXPECT_EQ(index.GetServiceName(1, &kind), "7-1 Test 1");
    EXPECT_EQ(kind, TableEsIndex::kTelevision);
    EXPECT_EQ(index.GetServiceNameBySourceId(1), "7-1 Test 1");
    // The number counts from the first EIT PID, which is 0, so the PID after it is 001.
    EXPECT_EQ(index.GetPidDescription(kFirstEitPid + 1), "EIT - 001");

    window.PlayToEnd(Multiplex{.standard = Standard::Mpeg2}.Build());
    EXPECT_EQ(index.GetServiceName(1), "");
    EXPECT_EQ(index.GetMgtTableType(kFirstEitPid), TableEsIndex::kNoMgtTableType);
}

TEST(TableEsIndex, TellsTheWeightiestChangeAndTakesAllAsNewAfterAReset) {
    WindowDriver window;
    window.PlayToEnd(Multiplex{}.Build());
    // The window's own index has used the engine's flags up.
    TableEsIndex index(window.Api(), window.Frame().Context().names);
    const auto refresh = [&] {
        const IndexChange change = index.Refresh();
        return std::pair(change.services, change.tables);
    };
    EXPECT_EQ(refresh(), std::pair(ServiceChange::Rebuild, true));
    // With nothing new since the last call, the answer falls back to the lightest change and no
    // tables.
    EXPECT_EQ(refresh(), std::pair(ServiceChange::Refresh, false));
    // This marks the tables as changed but does not raise the service change to a rebuild.
    index.SetChanged();
    EXPECT_EQ(refresh(), std::pair(ServiceChange::Refresh, true));
    index.Reset();
    EXPECT_EQ(index.GetPatData(), nullptr);
    EXPECT_EQ(refresh(), std::pair(ServiceChange::Rebuild, true));
}

// Writes each call into a list that the test owns and that all the panels share, so the order
// across panels can be compared. The list is held by reference.
class ListeningPanel : public Panel {
public:
    ListeningPanel(QWidget* parent, std::string name, std::vector<std::string>& heard)
        : Panel(parent), name_(std::move(name)), heard_(heard) {}

    void OnServicesUpdate(ServiceChange /*change*/) override { Hear("services"); }
    void OnPidUpdate() override { Hear("pids"); }
    void OnBitrateUpdate() override { Hear("rates"); }
    void OnTrUpdate() override { Hear("checks"); }
    void OnTablesUpdate(bool rebuild) override { Hear(rebuild ? "rebuild" : "refresh"); }
    void OnRfStatusUpdate() override { Hear("rf"); }

private:
    void Hear(const std::string& message) { heard_.push_back(name_ + " " + message); }

    std::string name_;
    std::vector<std::string>& heard_;
};

TEST(Panels, HearOfARefreshInOrder) {
    QWidget owner;
    std::vector<std::string> heard;
    const auto make = [&](const char* name) { return new ListeningPanel(&owner, name, heard); };
    // The three panels of a side share a name, so the log shows that one message of a kind reaches
    // a side once, not which of the three heard it.
    const Panels panels{{make("left"), make("left"), make("left")},
                        {make("right"), make("right"), make("right")},
                        make("log"),
                        make("viewer"),
                        make("bitrate"),
                        make("tr"),
                        make("history")};
    panels.Update({.tables = true}, true);
    EXPECT_THAT(heard, ElementsAreArray({"left services", "right services", "viewer services", "left pids",
                                         "right pids", "bitrate rates", "tr checks", "log checks",
                                         "left rebuild", "right rebuild", "history rebuild", "log rf"}));
    heard.clear();
    // Without a change ten messages come instead of twelve: the history and the RF message drop
    // out. The first eight are services, PIDs, rates and checks, so the table messages start at 8.
    panels.Update({}, false);
    EXPECT_THAT(std::span(heard).subspan(8), ElementsAre("left refresh", "right refresh"));
}

}  // namespace
}  // namespace strevan::test
