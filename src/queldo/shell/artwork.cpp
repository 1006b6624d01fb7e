/*
 * Paints one banner from two icons, the program's name and a caption, and shows it in both
 * windows. The banner is painted anew for each window, so each gets the pixel ratio that holds at
 * that moment.
 */
#include "queldo/shell/artwork.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

QPixmap PaintBanner() {
    constexpr QRect kAll(0, 0, 480, 272);
    const double scale = qApp->devicePixelRatio();
    // At a ratio of 2 the pixmap has 960 x 544 pixels, while the painter below still works in the
    // 480 x 272 units of kAll.
    QPixmap banner(kAll.size() * scale);
    banner.setDevicePixelRatio(scale);
    banner.fill(theme::kChromeDeep);

    QPainter painter(&banner);
    LoadIcon("splash").paint(&painter, kAll);
    LoadIcon("application").paint(&painter, 48, 60, 84, 84);
    const auto write = [&](int baseline, int pixels, const QColor& color, const QString& text) {
        QFont font = theme::TextFont();
        font.setPixelSize(pixels);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(152, baseline, text);
    };
    write(104, 44, Qt::white, kProgramName);
    write(132, 15, theme::kChromeMutedText, "MPEG-2 transport stream monitor");
    painter.end();
    return banner;
}

}  // namespace

CDlg_InitializeBoard::CDlg_InitializeBoard() : QSplashScreen(PaintBanner()) {
    show();
    // show() alone leaves the painting to a later event; repaint() does it at once.
    repaint();
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString("About %1").arg(kProgramName));
    auto* banner = new QLabel;
    banner->setPixmap(PaintBanner());
    auto* version = new QLabel(QString("%1, Version %2").arg(kProgramName, kProgramVersion));
    version->setObjectName("version");
    auto* ok = new QPushButton("OK");
    ok->setObjectName("OK");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(16, 6, 12, 12);
    foot->addWidget(version, 1);
    foot->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    // The dialog takes the size that its contents ask for, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(banner);
    layout->addLayout(foot);
}

}  // namespace strevan
