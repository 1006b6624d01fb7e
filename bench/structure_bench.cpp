// Times one refresh of each structure tree, with 80 programs, 2,000 PIDs and about 4,000 tables.
#include <fmt/printf.h>

#include <QApplication>
#include <numeric>

#include "queldo/tools/theme.h"
#include "support/multiplex.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

constexpr uint16_t kPrograms = 80;
constexpr uint16_t kFirstProgramPid = 0x0100;
constexpr uint16_t kTracksPerProgram = 20;
constexpr uint8_t kDsmCcStream = 0x0B;
constexpr uint16_t kOtherPids = 314;
constexpr uint16_t kFirstOtherPid = 0x1000;
constexpr uint16_t kScheduledServices = 235;
constexpr int kRefreshes = 20;

Bytes LargeMultiplex() {
    Multiplex mux{.length = 4s, .bitRate = 60'000'000, .programs = {}};
    std::vector<uint16_t> dataPids(kOtherPids);
    std::iota(dataPids.begin(), dataPids.end(), kFirstOtherPid);
    for (uint16_t number = 1; number <= kPrograms; ++number) {
        Program& program = mux.programs.emplace_back(SimpleProgram(number));
        program.name = std::to_string(number);
        program.pmtPid = kFirstProgramPid + (1 + kTracksPerProgram) * number;
        program.pcrPid = program.tracks[0].pid = program.pmtPid + 1;
        program.tracks[1].pid = program.pmtPid + 2;
        while (program.tracks.size() < kTracksPerProgram) {
            const auto pid = static_cast<uint16_t>(program.tracks.back().pid + 1);
            program.tracks.push_back({kDsmCcStream, pid});
            dataPids.push_back(pid);
        }
    }
    std::vector<Bytes> schedule;
    for (uint8_t tableId = TableId::EitScheduleFirst; tableId <= TableId::EitScheduleLast; ++tableId) {
        for (uint16_t service = 1; service <= kScheduledServices; ++service) {
            schedule.push_back(DvbEit({.tableId = tableId, .extension = service}, "Event"));
        }
    }
    StreamBuilder builder = mux.Builder().Sections(kEitPid, schedule, {1s});
    for (const uint16_t pid : dataPids) {
        builder.Payload(pid, {0}, {500ms});
    }
    return builder.Build(mux.length);
}

// With the root's children open, so that every program, PID and sub-table has its row.
void TimeRefresh(WindowDriver& window, const QString& page, const QString& treeName,
                 const std::function<void(Panel&)>& refresh) {
    window.Press(page);
    TreeView& tree = window.LeftTree(treeName);
    const QModelIndex root = tree.model()->index(0, 0);
    for (int row = 0; row < tree.model()->rowCount(root); ++row) {
        tree.expand(tree.model()->index(row, 0, root));
    }
    ProcessEvents();

    std::chrono::duration<double, std::milli> longest{};
    for (int i = 0; i < kRefreshes; ++i) {
        const auto start = std::chrono::steady_clock::now();
        refresh(static_cast<Panel&>(*tree.parentWidget()));
        ProcessEvents();
        longest = std::max<decltype(longest)>(longest, std::chrono::steady_clock::now() - start);
    }
    fmt::printf("%-30s %5.1f ms at most\n", root.data().toString().toStdString(), longest.count());
}

void Run() {
    WindowDriver window;
    window.SetMode(_QUELDO_ANALYZE_MODE_e::Dvb);
    window.PlayToEnd(LargeMultiplex());
    TimeRefresh(window, "Left Services", "serviceTree",
                [](Panel& panel) { panel.OnServicesUpdate(ServiceChange::Rebuild); });
    TimeRefresh(window, "Left PID", "pidTree", [](Panel& panel) { panel.OnPidUpdate(); });
    TimeRefresh(window, "Left Table", "tableTree", [](Panel& panel) { panel.OnTablesUpdate(true); });
}

}  // namespace
}  // namespace strevan::test

int main(int argc, char** argv) try {
    setenv("QT_QPA_PLATFORM", "offscreen", /*replace=*/0);
    const QApplication application(argc, argv);
    strevan::theme::Apply();
    strevan::test::Run();
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
