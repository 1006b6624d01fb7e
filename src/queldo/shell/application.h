// The application: one instance at a time, a splash while the engine boots, and then the window.
#pragma once

#include <QApplication>

namespace strevan {

class CQUELDO_GUIApp : public QApplication {
public:
    CQUELDO_GUIApp(int& argc, char** argv);

    // Returns the exit status when the window has closed.
    static int Run();
};

}  // namespace strevan
