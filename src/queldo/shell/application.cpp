#include "queldo/shell/application.h"

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <optional>

#include "queldo/shell/artwork.h"
#include "queldo/shell/main_frame.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kHighPriority = -5;

QString LockPath() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/" + kProgramName + ".lock";
}

// A request to end, from the desktop or a terminal, closes the windows as their close boxes would,
// so that the run stops and the settings are saved. A handler may only write to a descriptor.
class EndRequests {
public:
    EndRequests() {
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, pipe_) != 0) return;
        writeEnd_ = pipe_[1];
        notifier_.emplace(pipe_[0], QSocketNotifier::Read);
        QObject::connect(&*notifier_, &QSocketNotifier::activated, [this] {
            char request = 0;
            if (read(pipe_[0], &request, 1) == 1) QApplication::closeAllWindows();
        });
        struct sigaction action {};
        action.sa_handler = [](int) {
            const char request = 1;
            [[maybe_unused]] const ssize_t written = write(writeEnd_, &request, 1);
        };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kSignals)
            sigaction(signal, &action, nullptr);
    }
    ~EndRequests() {
        if (!notifier_) return;
        for (const int signal : kSignals)
            std::signal(signal, SIG_DFL);
        notifier_.reset();
        writeEnd_ = -1;
        close(pipe_[0]);
        close(pipe_[1]);
    }
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
    static inline volatile sig_atomic_t writeEnd_ = -1;
    int pipe_[2] = {-1, -1};
    std::optional<QSocketNotifier> notifier_;
};

}  // namespace

CQUELDO_GUIApp::CQUELDO_GUIApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Most users may not raise it, and the program runs without.
    setpriority(PRIO_PROCESS, 0, kHighPriority);
    setApplicationName(kProgramName);
    setApplicationVersion(kProgramVersion);
    setWindowIcon(LoadIcon("application"));
    theme::Apply();
}

int CQUELDO_GUIApp::Run() {
    QLockFile instance(LockPath());
    // The lock is stale when its process is gone, and never by age.
    instance.setStaleLockTime(0);
    if (!instance.tryLock() && instance.error() == QLockFile::LockFailedError) {
        ShowMessage(nullptr, "Already Run");
        return EXIT_FAILURE;
    }

    const EndRequests endRequests;
    CDlg_InitializeBoard splash;
    CMainFrame frame;
    frame.showMaximized();
    splash.close();
    return exec();
}

}  // namespace strevan
