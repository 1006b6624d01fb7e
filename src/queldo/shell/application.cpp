#include "queldo/shell/application.h"

#include <sys/resource.h>

#include <QLockFile>
#include <QStandardPaths>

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

    CDlg_InitializeBoard splash;
    CMainFrame frame;
    frame.showMaximized();
    splash.close();
    return exec();
}

}  // namespace strevan
