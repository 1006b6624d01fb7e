// A window with a dialog open, and short ways to its controls.
#pragma once

#include "queldo/dialogs/fields.h"
#include "support/window_driver.h"

namespace strevan::test {

class DialogDriver : public WindowDriver {
public:
    // The search starts at the open dialog, not the main window, so a control of the same name
    // elsewhere is not meant.
    template <class Widget>
    Widget& Control(const QString& name) const {
        return Child<Widget>(Dialog(), name);
    }

    // New text takes the place of the old, but an editor may still wait for a key before it
    // commits the value.
    void Type(const QString& edit, const QString& text) const { TypeInto(Control<QLineEdit>(edit), text); }
    void Select(const QString& list, const QString& item) const { Choose(Control<QComboBox>(list), item); }
    std::string Text(const QString& edit) const { return Control<QLineEdit>(edit).text().toStdString(); }
    std::string Label(const QString& label) const { return Control<QLabel>(label).text().toStdString(); }
    // Also false when only a parent of the control is disabled, as Qt counts that in.
    bool IsEnabled(const QString& name) const { return Control<QWidget>(name).isEnabled(); }
    bool IsChecked(const QString& name) const { return Control<QCheckBox>(name).isChecked(); }

    std::vector<std::string> Items(const QString& list) const {
        const auto& box = Control<QComboBox>(list);
        std::vector<std::string> items(box.count());
        for (int i = 0; i < box.count(); ++i) {
            items[i] = box.itemText(i).toStdString();
        }
        return items;
    }

    // Takes the messages away, so a second call gives just those that came since the first.
    std::vector<std::string> Messages() { return Prompts().TakeMessages(); }
};

}  // namespace strevan::test
