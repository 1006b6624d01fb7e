// The controls that the dialogs are made of. The name of each is its object name.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <limits>

class QBoxLayout;
class QFormLayout;

namespace strevan {

constexpr int kAnyLength = 0;

// Enter does not press it. Its name is its text unless one is given.
QPushButton* MakeButton(const QString& text, std::function<void()> onClick, const QString& name = {});
// Its name is its text without the blanks around it.
QCheckBox* MakeCheckBox(const QString& text);
// `onChoice` is called when the user, not the code, chooses an item.
QComboBox* MakeComboBox(const QString& name, const QStringList& items = {},
                        std::function<void(int)> onChoice = {});
void SetItems(QComboBox& box, const QStringList& items, int current);

// The length limits typing only: a longer text that the code sets is shown whole.
enum class Keys { Digits, Any };
QLineEdit* MakeEdit(const QString& name, int maxLength, Keys keys = Keys::Digits);
QLineEdit* MakeReadOnlyEdit(const QString& name);

// For units and ranges.
QLabel* MakeHint(const QString& text);

// The widgets side by side, and where the spare width goes.
enum class Spare { AtEnd, ToFirst, Shared };
QWidget* MakeRow(std::initializer_list<QWidget*> widgets, Spare spare = Spare::AtEnd);

// A thin border around a tree or a set of tabs.
QWidget* MakeFrame(QWidget* content);

// Adds a titled frame to a column, and returns the form inside it.
QFormLayout* AddGroup(QBoxLayout& column, const QString& title);

// The decimal number that the text starts with, or 0. One too wide for T becomes the nearest that fits,
// so that it never wraps into a valid range.
int64_t LeadingNumber(const QString& text);
template <class T>
T Saturated(int64_t value) {
    return T(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}
template <class T>
T NumberIn(const QLineEdit& edit) {
    return Saturated<T>(LeadingNumber(edit.text()));
}

}  // namespace strevan
