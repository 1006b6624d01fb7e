#include "queldo/shell/application.h"

int main(int argc, char** argv) {
    return strevan::CQUELDO_GUIApp(argc, argv).Run();
}
