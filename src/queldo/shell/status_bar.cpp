/*
 * Shows the state of the engine as a row of texts and lamps. Show turns configuration and status
 * into strings through MakeStatusTexts, and writes them and the lamp states into labels that the
 * constructor made once. The labels lie on a child widget with a layout of its own, which the bar
 * sizes by hand in resizeEvent. When that layout changes, event passes the new least width on to
 * the window, but only if it differs. Since Show may run after every pass, unchanged lamps and
 * texts that differ only in digits are kept cheap.
 */
#include "queldo/shell/status_bar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "queldo/shell/status_texts.h"
#include "queldo/tools/theme.h"
#include "queldo/tools/tree_row.h"

namespace strevan {
namespace {

constexpr int kHeight = 28;
constexpr int kLampSize = 16;
constexpr int kGap = 6;

// Gives way when the window is too narrow for it.
class ShrinkingLabel : public QLabel {
public:
    // An invalid size sets no lower limit, so the layout may squeeze this label down to nothing.
    QSize minimumSizeHint() const override { return {}; }

protected:
    // Cut in the middle, so that both the start and the end of the text stay readable. text()
    // itself keeps the full string.
    void paintEvent(QPaintEvent* /*event*/) override {
        const bool fits = width() >= sizeHint().width();
        QPainter(this).drawText(rect(), Qt::AlignVCenter,
                                fits ? text() : fontMetrics().elidedText(text(), Qt::ElideMiddle, width()));
    }
};

// Its figures change after every pass. In most fonts all digits are equally wide, and then a text needs
// measuring only where it differs from the one measured before in more than its digits.
class FigureLabel : public QLabel {
public:
    QSize sizeHint() const override { return Measure().hint; }
    QSize minimumSizeHint() const override { return Measure().least; }

protected:
    void changeEvent(QEvent* event) override {
        // Both caches rest on the font's widths, so they must go before the base class asks for a
        // new layout.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            measured_.reset();
            digitsAlike_.reset();
        }
        QLabel::changeEvent(event);
    }

private:
    struct Measured {
        QString pattern;
        QSize hint;
        QSize least;
    };

    // With digits of equal width, "00:01:23" and "00:04:56" both become "00:00:00" and share one
    // measurement. A text that grows from 999 to 1000 has a new pattern and is measured again.
    const Measured& Measure() const {
        QString pattern = text();
        if (DigitsAlike()) {
            for (QChar& c : pattern) {
                if (c >= u'0' && c <= u'9') c = u'0';
            }
        }
        // The calls name QLabel, as the overrides in this class would come back here without end.
        if (!measured_ || measured_->pattern != pattern)
            measured_ = Measured{std::move(pattern), QLabel::sizeHint(), QLabel::minimumSizeHint()};
        return *measured_;
    }

    // Compares the other nine digits with the zero, once for each font. If one differs, Measure
    // keys on the exact text instead.
    bool DigitsAlike() const {
        if (!digitsAlike_) {
            const QFontMetrics metrics = fontMetrics();
            const int zero = metrics.horizontalAdvance(u'0');
            digitsAlike_ = std::ranges::all_of(QStringView(u"123456789"), [&](QChar digit) {
                return metrics.horizontalAdvance(digit) == zero;
            });
        }
        return *digitsAlike_;
    }

    // Mutable, as the size hints that fill them are const.
    mutable std::optional<Measured> measured_;
    mutable std::optional<bool> digitsAlike_;
};

// The state is "off", "on" or "alarm". A screen reader gets it in words.
void SetLamp(QLabel& lamp, const char* state) {
    // The description doubles as the record of what the lamp shows, so the icon is loaded only
    // when the state changes. Nothing else may write it.
    if (lamp.accessibleDescription() == state) return;
    lamp.setAccessibleDescription(state);
    lamp.setPixmap(LoadIcon(std::string("status/lamp_") + state).pixmap(kLampSize));
}

}  // namespace

StatusBar::StatusBar() : strip_(new QWidget(this)), row_(new QHBoxLayout(strip_)) {
    setObjectName("statusBar");
    setFixedHeight(kHeight);
    theme::FillAsChrome(*this, theme::kChrome);
    row_->setContentsMargins(10, 0, 10, 0);
    row_->setSpacing(kGap);

    runLamp_ = AddLamp("Active Status");
    runState_ = AddText("Active Status");
    AddSeparator();
    mode_ = AddText("Analysis Mode");
    AddSeparator();
    input_ = new ShrinkingLabel;
    input_->setObjectName("Input Config");
    input_->setTextFormat(Qt::PlainText);
    row_->addWidget(input_);
    AddSeparator();
    time_ = AddText("Input Status1", std::make_unique<FigureLabel>());
    row_->addSpacing(kGap);
    signal_ = AddText("Input Status2", std::make_unique<FigureLabel>());
    AddSeparator();
    trLamp_ = AddLamp("TR");
    AddText("TR")->setText("TR");
    AddSeparator();
    logLamp_ = AddLamp("Log");
    AddText("Log")->setText("LOG");
    AddSeparator();
    recordLamp_ = AddLamp("Rec");
    AddText("Rec")->setText("REC");
    recording_ = AddText("Rec Status", std::make_unique<FigureLabel>());
    AddSeparator();
    row_->addStretch();
}

void StatusBar::Show(const _QUELDO_CONFIG_t& config, const _QUELDO_STATUS_t& status, TrState trState) {
    const StatusTexts texts = MakeStatusTexts(config, status);
    for (const auto& [label, text] : {std::pair{runState_, &texts.runState},
                                      {mode_, &texts.mode},
                                      {input_, &texts.input},
                                      {time_, &texts.time},
                                      {signal_, &texts.signal},
                                      {recording_, &texts.recording}}) {
        label->setText(QString::fromStdString(OneLine(*text)));
    }
    // Hidden when empty, so that it takes no room, not even the layout's spacing.
    recording_->setHidden(texts.recording.empty());

    const bool running = status.s4_RunState == RunState::Running;
    // A lamp is "on" only while the engine runs, so a pause puts out all four, even with recording
    // still switched on in the configuration.
    const auto whileRunning = [running](bool on) { return running && on ? "on" : "off"; };
    SetLamp(*runLamp_, whileRunning(true));
    // An error gives "alarm" only during a run. Any state but Ok and Error, such as NotSeen,
    // leaves the lamp off.
    SetLamp(*trLamp_, running && trState == TrState::Error ? "alarm" : whileRunning(trState == TrState::Ok));
    SetLamp(*logLamp_, whileRunning(config.record.s4_LogEnable == 1));
    SetLamp(*recordLamp_, whileRunning(config.record.s4_TsRecord == 1));
}

QSize StatusBar::sizeHint() const {
    return {strip_->sizeHint().width(), kHeight};
}

// Gives the width kept by event, so that the window's layout sees a change only after
// updateGeometry has announced it.
QSize StatusBar::minimumSizeHint() const {
    return {leastWidth_, kHeight};
}

// The strip asks for this after each layout of its own. The window is laid out again only when the panes
// need more or less room than before, so that the window cannot become narrower than they are.
bool StatusBar::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) {
        const int least = strip_->minimumSizeHint().width();
        if (std::exchange(leastWidth_, least) != least) updateGeometry();
    }
    return QWidget::event(event);
}

void StatusBar::resizeEvent(QResizeEvent* /*event*/) {
    // No layout of the bar holds the strip, so without this it would keep its old size.
    strip_->setGeometry(rect());
}

// A lamp is a text label that carries a pixmap. The suffix keeps its object name apart from that
// of the text beside it.
QLabel* StatusBar::AddLamp(const QString& name) {
    QLabel* lamp = AddText(name + " lamp");
    lamp->setAccessibleName(name);
    return lamp;
}

// The layout makes the label a child of the strip, which then owns it; that is why the unique_ptr
// is released.
QLabel* StatusBar::AddText(const QString& name, std::unique_ptr<QLabel> made) {
    QLabel* label = made ? made.release() : new QLabel;
    label->setObjectName(name);
    row_->addWidget(label);
    return label;
}

void StatusBar::AddSeparator() {
    auto* line = new QWidget;
    line->setFixedSize(1, kLampSize);
    theme::Fill(*line, theme::kChromeRaised.lighter(125));
    row_->addSpacing(kGap);
    row_->addWidget(line);
    row_->addSpacing(kGap);
}

}  // namespace strevan
