// Qt's Fusion style with flat buttons, fields, headers and scroll bars in the theme's colours.
#pragma once

#include <QProxyStyle>

namespace strevan {

// Has no data members, so one object can serve the whole application. An element that an override
// does not name falls through to the base style.
class FlatStyle : public QProxyStyle {
public:
    // QProxyStyle makes the base style from this key and owns it. Fusion comes with Qt itself, so
    // the look does not rest on the platform's native style.
    FlatStyle() : QProxyStyle("Fusion") {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                           const QWidget* widget) const override;
    // The widget may be null, as Qt can ask for a metric without one.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override;
};

}  // namespace strevan
