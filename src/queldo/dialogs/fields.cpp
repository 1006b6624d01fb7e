/*
 * Builds the Qt controls of the dialogs with their object names, and reads numbers back from text.
 * The controls are created without a parent, so the caller has to put each into a layout or a
 * parent that takes ownership. Rows, frames and groups do this for the widgets they are given.
 */
#include "queldo/dialogs/fields.h"

#include <QFormLayout>
#include <QRegularExpressionValidator>
#include <cstdlib>

namespace strevan {
namespace {

// Edits of up to this many characters are all of one width, so that they line up.
constexpr int kUsualLength = 6;
constexpr int kEditPadding = 20;

}  // namespace

// The button is also the context of the connection, so the callback goes when the button does;
// whatever it captures has to live that long.
QPushButton* MakeButton(const QString& text, std::function<void()> onClick, const QString& name) {
    auto* button = new QPushButton(text);
    button->setObjectName(name.isEmpty() ? text : name);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    return button;
}

QCheckBox* MakeCheckBox(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setObjectName(text.trimmed());
    return box;
}

QComboBox* MakeComboBox(const QString& name, const QStringList& items, std::function<void(int)> onChoice) {
    auto* box = new QComboBox;
    box->setObjectName(name);
    box->addItems(items);
    // An empty function is not connected, since calling it would throw.
    if (onChoice) QObject::connect(box, &QComboBox::activated, box, std::move(onChoice));
    return box;
}

// A `current` of -1 leaves no item selected.
void SetItems(QComboBox& box, const QStringList& items, int current) {
    box.clear();
    box.addItems(items);
    box.setCurrentIndex(current);
}

QLineEdit* MakeEdit(const QString& name, int maxLength, Keys keys) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    // A length of 5 with digits gives "[0-9]{0,5}", and kAnyLength gives "[0-9]*". Both accept an
    // empty text, so whoever reads the edit has to deal with that. A validator does not cut a text
    // set by code, as setMaxLength would.
    const QString character = keys == Keys::Digits ? "[0-9]" : ".";
    const QString count = maxLength == kAnyLength ? QString("*") : QString("{0,%1}").arg(maxLength);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(character + count), edit));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setTextMargins(0, 0, 2, 0);
    // kAnyLength is 0 and so gets the usual width of six digits.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance('0') * std::max(maxLength, kUsualLength) +
                        kEditPadding);
    return edit;
}

QLineEdit* MakeReadOnlyEdit(const QString& name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Tab passes over the edit, but a click still lets the user select and copy the text.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setTextMargins(3, 0, 3, 0);
    return edit;
}

QLabel* MakeHint(const QString& text) {
    auto* label = new QLabel(text);
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

QWidget* MakeRow(std::initializer_list<QWidget*> widgets, Spare spare) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins({});
    for (QWidget* widget : widgets) {
        layout->addWidget(widget, spare == Spare::Shared ? 1 : 0);
    }
    if (spare == Spare::AtEnd) layout->addStretch(1);
    // Stretches the first widget, so the list must not be empty with ToFirst.
    if (spare == Spare::ToFirst) layout->setStretch(0, 1);
    return row;
}

QWidget* MakeFrame(QWidget* content) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins({});
    layout->addWidget(content);
    return frame;
}

QFormLayout* AddGroup(QBoxLayout& column, const QString& title) {
    auto* group = new QGroupBox(title);
    column.addWidget(group);
    auto* form = new QFormLayout(group);
    form->setHorizontalSpacing(12);
    return form;
}

// Leading blanks and a sign are accepted, and reading stops at the first other character: "12 bps"
// gives 12 and "abc" gives 0. strtoll itself stops at the limits of 64 bits, which lets Saturated
// do the rest: 99999999999 as uint32_t becomes 4294967295.
int64_t LeadingNumber(const QString& text) {
    return std::strtoll(text.toLatin1().constData(), nullptr, 10);
}

}  // namespace strevan
