#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QTimer>
#include <csignal>

#include "platform/program_folder.h"
#include "queldo/shell/application.h"
#include "support/files.h"
#include "support/widgets.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;

// Not a QProcess, whose vfork leaves ThreadSanitizer blind to the parent's synchronisation.
class OtherInstance {
public:
    OtherInstance() {
        std::string path = ProgramFolder() / "Strevan";
        char* const arguments[] = {path.data(), nullptr};
        if (posix_spawn(&id_, path.c_str(), nullptr, nullptr, arguments, environ) != 0) id_ = 0;
    }
    ~OtherInstance() { Kill(); }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    // Returns whether it ended by itself, with success, after the signal.
    bool End(int signal) {
        const pid_t id = std::exchange(id_, 0);
        int status = 0;
        return id != 0 && kill(id, signal) == 0 && waitpid(id, &status, 0) == id && WIFEXITED(status) &&
               WEXITSTATUS(status) == EXIT_SUCCESS;
    }

    // Returns whether it was still running.
    bool Kill() {
        const pid_t id = std::exchange(id_, 0);
        int status = 0;
        return id != 0 && kill(id, SIGKILL) == 0 && waitpid(id, &status, 0) == id && WIFSIGNALED(status) &&
               WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t id_ = 0;
};

TEST(Program, RefusesASecondInstanceButNotOneAfterAKill) {
    const ScratchFolder folder;
    ScriptedPrompts prompts;
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", folder.Path().c_str());

    OtherInstance first;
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
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        removeSettings();
        OtherInstance program;
        // It writes its default settings when its engine has booted, and again as it ends.
        ASSERT_TRUE(WaitUntil([&] { return !folder.Find("config").empty(); }));
        removeSettings();
        EXPECT_TRUE(program.End(signal)) << signal;
        EXPECT_FALSE(folder.Find("config").empty()) << signal;
    }
}

}  // namespace
}  // namespace strevan::test
