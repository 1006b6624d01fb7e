#include "queldo/tools/theme.h"

#include <QApplication>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

#include "queldo/tools/flat_style.h"

namespace strevan {
namespace theme {
namespace {

constexpr int kFontPixels = 12;

QFont MakeFont(const QStringList& families, QFont::StyleHint hint) {
    QFont font(families);
    font.setStyleHint(hint);
    font.setPixelSize(kFontPixels);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QPalette MakePalette() {
    QPalette palette(kText, kShade, Qt::white, kMutedText, kBorder, kText, Qt::white, kBackground,
                     kBackground);
    palette.setColor(QPalette::AlternateBase, kShade);
    palette.setColor(QPalette::Highlight, kAccent);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::PlaceholderText, kMutedText);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, kText);
    for (const auto role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText}) {
        palette.setColor(QPalette::Disabled, role, QColor(0x8A, 0x92, 0x9D));
    }
    return palette;
}

}  // namespace

QFont TextFont() {
    return MakeFont({"Roboto", "DejaVu Sans", "NanumGothic"}, QFont::SansSerif);
}

QFont FixedFont() {
    return MakeFont({"DejaVu Sans Mono", "NanumGothicCoding"}, QFont::Monospace);
}

void Fill(QWidget& widget, const QColor& background) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, background);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

void FillAsChrome(QWidget& widget, const QColor& background) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, kChromeText);
    palette.setColor(QPalette::PlaceholderText, kChromeMutedText);
    widget.setPalette(palette);
    Fill(widget, background);
}

void Apply() {
    QApplication::setStyle(new FlatStyle);
    QApplication::setPalette(MakePalette());
    QApplication::setFont(TextFont());
    QToolTip::setPalette(MakePalette());
}

}  // namespace theme

QIcon LoadIcon(const std::string& name) {
    return QIcon(QString::fromStdString(":/icons/" + name + ".svg"));
}

}  // namespace strevan
