// Plays a file at Max in the real window, then visits every page, and says how fast and how smooth it was.
#include <fmt/printf.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>
#include <ctime>
#include <fstream>

#include "bench_options.h"
#include "platform/utf16.h"
#include "queldo/tools/tab_pages.h"
#include "queldo/tools/theme.h"
#include "support/window_driver.h"

namespace strevan {
namespace {

using Stopwatch = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// The longest time between two beats.
class StallMeter {
public:
    // Opens a new interval without counting the one before, for work that should not be measured.
    void Restart() { last_ = Stopwatch::now(); }
    // Closes one interval and opens the next. Beats at 0, 1, 41 and 42 ms leave 40 ms as the
    // longest.
    void Beat() {
        longest_ = std::max<Seconds>(longest_, Stopwatch::now() - last_);
        Restart();
    }
    double LongestMs() const { return longest_.count() * 1000; }

private:
    Stopwatch::time_point last_ = Stopwatch::now();
    Seconds longest_{};
};

// The processor time of the calling thread.
Seconds ThreadTime() {
    timespec now{};
    // This clock stands still while the thread waits, so an idle event loop adds almost nothing.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

struct Played {
    Seconds taken;
    Seconds windowTime;  // the processor time of the window's thread
};

// Must run on the window's thread: the pulse shares its event loop, so whatever holds up the
// window also delays the next beat and shows as a stall.
Played PlayToEnd(test::WindowDriver& window, StallMeter& stalls) {
    QEventLoop loop;
    QTimer pulse;
    const QAction& stop = window.Action("Stop");
    QObject::connect(&pulse, &QTimer::timeout, [&] {
        stalls.Beat();
        // A disabled Stop action is taken as the end of play. The pulse fires only while events
        // are processed, so this is not checked before Play has been triggered.
        if (!stop.isEnabled()) loop.quit();
    });
    pulse.start(std::chrono::milliseconds(1));
    const auto start = Stopwatch::now();
    const Seconds windowStart = ThreadTime();
    // Leaves out the preparation, but counts the work that Play does before the loop starts.
    stalls.Restart();
    window.Action("Play").trigger();
    loop.exec();
    window.WaitForStop();
    return {Stopwatch::now() - start, ThreadTime() - windowStart};
}

// Walks the window depth first and times each step. On the way it gathers the rows of the trees as
// text and, if a folder is given, a picture of each area without further tabs.
class Tour {
public:
    Tour(test::WindowDriver& window, std::filesystem::path screenshots)
        : window_(window), screenshots_(std::move(screenshots)) {
        if (!screenshots_.empty()) create_directories(screenshots_);
    }

    // Shows each page of the tabs that lie directly in `area`, or, when it has none, its trees.
    void Visit(QWidget& area, const QString& title) {
        // Own does not look inside tab sets, so the lists and trees handled here are those outside
        // them; the ones on pages are reached by the recursion below. Lists come first, so that
        // the trees are dumped after the choice.
        const std::vector<TabPages*> tabSets = Own<TabPages>(area);
        for (QComboBox* list : Own<QComboBox>(area)) {
            // The first item of the service list selects nothing.
            if (list->count() > 1 && list->isEnabled())
                Timed([&] { test::Choose(*list, list->itemText(1)); });
        }
        for (TreeView* tree : Own<TreeView>(area)) {
            VisitTree(*tree, title);
        }
        for (TabPages* tabs : tabSets) {
            for (int page = 0; page < tabs->Count(); ++page) {
                if (!tabs->Bar()->isTabVisible(page)) continue;
                // The page must be shown before it is visited, for Own skips widgets that are not
                // visible.
                Timed([&] { tabs->SetCurrent(page); });
                // Titles grow with the depth: in a tab set named "main", page "A" becomes "main -
                // A", and a page "B" within it "main - A - B".
                const QString prefix = title.isEmpty() ? tabs->objectName() : title;
                Visit(*tabs->Page(page), prefix + " - " + tabs->Bar()->tabText(page).trimmed());
            }
            Timed([&] { tabs->SetCurrent(0); });
        }
        if (tabSets.empty()) Photograph(title);
    }

    const std::string& Dump() const { return dump_; }
    const StallMeter& Stalls() const { return stalls_; }

private:
    // The visible widgets of `area` that are not on a page of further tabs, from its top left corner on.
    template <class Widget>
    static std::vector<Widget*> Own(QWidget& area) {
        // This test must come before the next one: when Widget is TabPages, the other order would
        // find no tab set at all.
        if (auto* self = qobject_cast<Widget*>(&area)) return {self};
        if (qobject_cast<TabPages*>(&area)) return {};
        std::vector<Widget*> found;
        QList<QWidget*> children = area.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Positions are relative to the same parent. A child at (0, 30) comes before one at (200,
        // 0), since 30 is less than 200.
        std::ranges::sort(children, {}, [](const QWidget* child) { return child->x() + child->y(); });
        for (QWidget* child : children) {
            if (child->isVisible()) std::ranges::copy(Own<Widget>(*child), std::back_inserter(found));
        }
        return found;
    }

    // Selects the first leaf, which in the table history fills the next tree.
    void VisitTree(TreeView& tree, const QString& title) {
        Timed([&] { tree.ExpandAll(); });
        // An invalid index stands for the root. The loop goes down through first children to a row
        // that has none; in an empty tree the index stays invalid and nothing is clicked.
        QModelIndex leaf;
        while (tree.model()->rowCount(leaf) > 0)
            leaf = tree.model()->index(0, 0, leaf);
        if (leaf.isValid()) {
            Timed([&] {
                // visualRect is in the viewport's coordinates, and is empty for a row under a
                // collapsed node, so the tree has to be expanded first.
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(leaf).center());
            });
        }
        dump_ += fmt::sprintf("== %s: %s\n%s\n", title.toStdString(), tree.objectName().toStdString(),
                              test::DumpRows(tree));
    }

    // The events that the step leaves behind, such as repaints, count as part of it. Restart keeps
    // the dumping and photographing between steps out of the result.
    void Timed(const std::function<void()>& step) {
        stalls_.Restart();
        step();
        test::ProcessEvents();
        stalls_.Beat();
    }

    void Photograph(QString title) {
        if (screenshots_.empty()) return;
        test::ProcessEvents();
        // A slash in a title would be read as a folder. The running number keeps the names
        // distinct and in the order of the tour, as in "01 main - A.png".
        const std::string name = fmt::sprintf("%02d %s.png", ++photographs_, title.remove('/').toStdString());
        if (!window_.Frame().grab().save(QString::fromStdString(screenshots_ / name))) {
            throw std::runtime_error("cannot write " + name);
        }
    }

    test::WindowDriver& window_;
    const std::filesystem::path screenshots_;
    int photographs_ = 0;
    std::string dump_;
    StallMeter stalls_;
};

void TurnLogOn(const test::WindowDriver& window, const std::filesystem::path& folder) {
    window.Configure([&](_QUELDO_CONFIG_t& config) {
        config.record.s4_LogEnable = 1;
        if (!SetFieldText(config.record.sz_LogPath, (folder / "Record.csv").string())) {
            throw std::runtime_error("the path of the log is too long");
        }
    });
}

// Turns the first message the window has shown into an error, so that a run with a complaint gives
// no figures.
void RefuseMessages(test::WindowDriver& window) {
    if (window.Prompts().HasMessages()) throw std::runtime_error(window.Prompts().TakeMessages().front());
}

void Run(BenchOptions options) {
    test::WindowDriver window;
    RefuseMessages(window);
    window.SetMode(options.mode);
    if (options.paths.contains("--log")) TurnLogOn(window, options.paths["--log"]);
    window.OpenFile(options.file, _QUELDO_INPUT_FILE_SPEED_e::Max, options.rate);
    if (window.Prompts().HasMessages()) throw std::runtime_error("cannot open " + options.file.string());
    const uint32_t bitrate = window.Config().u4_FileBitrate;
    // The rate is the divisor of the stream's duration below, so 0 cannot be used.
    if (bitrate == 0) throw std::runtime_error("the file tells no bit rate: give --rate");

    StallMeter playStalls;
    const auto [taken, windowTime] = PlayToEnd(window, playStalls);
    RefuseMessages(window);
    // For an option that was not given, operator[] adds an empty path, which Tour takes as no
    // pictures. This is why Run has its own copy of the options.
    Tour tour(window, options.paths["--screenshots"]);
    tour.Visit(window.Frame(), {});
    if (const std::filesystem::path& dump = options.paths["--dump"]; !dump.empty()) {
        // The flush belongs to the tested expression, so that an error that shows only when the
        // buffer is written is also caught.
        if (!(std::ofstream(dump) << tour.Dump() << std::flush))
            throw std::runtime_error("cannot write the dump");
    }

    // Bytes to bits, over bits a second: 475 MB at 38,000,000 bit/s last 100 s, and played in 4 s
    // that is 25 times real time.
    const double streamSeconds = double(file_size(options.file)) * 8 / bitrate;
    fmt::printf("speed          %.1f times real time (%.1f s of stream in %.3f s)\n",
                streamSeconds / taken.count(), streamSeconds, taken.count());
    fmt::printf("window thread  %.3f s of processor time while playing\n", windowTime.count());
    fmt::printf("longest stall  %.0f ms while playing, %.0f ms with every node expanded\n",
                playStalls.LongestMs(), tour.Stalls().LongestMs());
    fmt::printf("peak memory    %.0f MiB\n", PeakMemoryMiB());
}

}  // namespace
}  // namespace strevan

int main(int argc, char** argv) try {
    const auto options = strevan::ParseBenchOptions(argc, argv, {"--log", "--dump", "--screenshots"});
    if (!options) return strevan::kExitUsage;
    // Has to come before QApplication, which picks its platform when it is constructed. With
    // replace at 0, a platform already set in the environment is kept.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", /*replace=*/0);
    const QApplication application(argc, argv);
    strevan::theme::Apply();
    strevan::Run(*options);
} catch (const std::exception& failure) {
    std::fprintf(stderr, "gui_bench: %s\n", failure.what());
    return EXIT_FAILURE;
}
