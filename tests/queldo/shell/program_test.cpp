#include <gmock/gmock.h>

#include <QTimer>

#include "platform/program_folder.h"
#include "queldo/shell/application.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/widgets.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;

TEST(Program, RefusesASecondInstanceButNotOneAfterAKill) {
    const ScratchFolder folder;
    ScriptedPrompts prompts;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", folder.Path().c_str());

    ChildProcess first(ProgramFolder() / "Strevan");
    // It writes its default settings when its engine has booted.
    ASSERT_TRUE(WaitUntil([&] { return !folder.Find("config").empty(); }));
    EXPECT_EQ(CQUELDO_GUIApp::Run(), EXIT_FAILURE);
    EXPECT_THAT(prompts.TakeMessages(), ElementsAre("Already Run"));

    ASSERT_TRUE(first.Kill());
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &QApplication::closeAllWindows);
    closer.start(std::chrono::milliseconds(50));
    EXPECT_EQ(CQUELDO_GUIApp::Run(), EXIT_SUCCESS);
    EXPECT_THAT(prompts.TakeMessages(), testing::Not(testing::Contains("Already Run")));
}

TEST(Program, EndsAsFromItsCloseBoxOnARequestToEnd) {
    const ScratchFolder folder;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", folder.Path().c_str());
    const auto removeSettings = [&] {
        for (const std::filesystem::path& file : folder.Find("config"))
            std::filesystem::remove(file);
    };
    // Not while the file is still being written beside it: that save would fail, and say so.
    const auto hasSettings = [&] {
        return std::ranges::any_of(folder.Find("config"), [](const std::filesystem::path& file) {
            return file.extension() == ".dat";
        });
    };
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        removeSettings();
        ChildProcess program(ProgramFolder() / "Strevan");
        // It writes its default settings when its engine has booted, and again as it ends.
        ASSERT_TRUE(WaitUntil(hasSettings));
        removeSettings();
        EXPECT_TRUE(program.End(signal)) << signal;
        EXPECT_FALSE(folder.Find("config").empty()) << signal;
    }
}

}  // namespace
}  // namespace strevan::test
