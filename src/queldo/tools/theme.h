// The look of the program: colours, fonts and icons. It is the same on every desktop theme.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <cstdint>
#include <string>

class QWidget;

namespace strevan {

// Of a colour written 0x00BBGGRR.
constexpr QColor FromBgr(uint32_t color) {
    return {int(color & 0xFF), int(color >> 8 & 0xFF), int(color >> 16 & 0xFF)};
}

namespace theme {

// Panels and dialogs.
constexpr QColor kBackground(0xFA, 0xFA, 0xFA);
constexpr QColor kShade(0xEF, 0xEF, 0xEF);
constexpr QColor kGrid(0xEA, 0xEC, 0xEF);
constexpr QColor kBorder(0xCF, 0xD4, 0xDB);
constexpr QColor kText(0x24, 0x29, 0x31);
constexpr QColor kMutedText(0x6B, 0x74, 0x80);
constexpr QColor kSelection(0xD5, 0xE7, 0xFA);
constexpr QColor kAccent(0x1C, 0x7C, 0xD6);

// The ribbon, the tab rows and the status bar.
constexpr QColor kChromeDeep(0x16, 0x1A, 0x21);
constexpr QColor kChrome(0x22, 0x28, 0x32);
constexpr QColor kChromeRaised(0x33, 0x3B, 0x48);
constexpr QColor kChromeText(0xE3, 0xE8, 0xEF);
constexpr QColor kChromeMutedText(0x97, 0xA2, 0xB2);
constexpr QColor kChromeAccent(0x4D, 0xB2, 0xFF);

// The application's font; it falls back on others for the scripts that it lacks.
QFont TextFont();
// For dumps.
QFont FixedFont();

// Gives a widget a background. As chrome, its texts and those of its children turn light.
void Fill(QWidget& widget, const QColor& background);
void FillAsChrome(QWidget& widget, const QColor& background);

// Sets the style, palette and font of the application.
void Apply();

}  // namespace theme

// resources/icons/<name>.svg.
QIcon LoadIcon(const std::string& name);

}  // namespace strevan
