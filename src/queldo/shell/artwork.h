// The program's name and version, and the two windows that show them: the splash and the About box.
#pragma once

#include <QDialog>
#include <QSplashScreen>

namespace strevan {

constexpr char kProgramName[] = "Strevan";
constexpr char kProgramVersion[] = "1.2.4.2a";

// On the screen from its construction, even if no event is handled after that.
class CDlg_InitializeBoard : public QSplashScreen {
public:
    CDlg_InitializeBoard();
};

class CAboutDlg : public QDialog {
public:
    explicit CAboutDlg(QWidget* parent);
};

}  // namespace strevan
