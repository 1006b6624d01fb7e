// Works widgets as a user does, and reads what they show.
#pragma once

#include <QWidget>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "queldo/tools/prompts.h"
#include "queldo/tools/tree_view.h"

class QComboBox;

namespace strevan::test {

// Handles the events that are queued.
void ProcessEvents();

// As Eventually, with the event loop running.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition);

// The widget of that object name, a visible one rather than a hidden one; throws when there is none.
template <class Widget>
Widget& Child(const QWidget& parent, const QString& name) {
    const QList<Widget*> found = parent.findChildren<Widget*>(name);
    if (found.isEmpty()) throw std::runtime_error("no widget named " + name.toStdString());
    const auto visible =
        std::find_if(found.begin(), found.end(), [](Widget* one) { return one->isVisible(); });
    return visible != found.end() ? **visible : *found.first();
}

void Click(QWidget& widget);
void PressKey(QWidget& widget, Qt::Key key);
// Replaces the text of an edit box, key by key.
void TypeInto(QWidget& edit, const QString& text);
// Chooses the item of a drop-down list as a user does; throws when it is missing or the list disabled.
void Choose(QComboBox& list, const QString& item);
// Clicks the visible tab of that title below `parent`; throws when there is none.
void ClickTab(QWidget& parent, const QString& title);

// From the top, each step is the first child whose label contains the text.
using RowPath = std::vector<std::string>;

// These expand the rows on the way. FindRow gives an invalid index for a missing row; the others throw.
QModelIndex FindRow(TreeView& tree, const RowPath& path);
QModelIndex ExpandRow(TreeView& tree, const RowPath& path);
void ClickRow(TreeView& tree, const RowPath& path);
// The cells of the row, with " | " between them.
std::string RowText(TreeView& tree, const RowPath& path);
// The same for each of its children; an empty path gives the top rows.
std::vector<std::string> ChildTexts(TreeView& tree, const RowPath& path = {});

// Whether the text of the cell is wider than its column.
bool IsCut(const TreeView& tree, const QModelIndex& index);

// A line for each row that is not folded away, indented by two blanks a level.
std::string DumpRows(const TreeView& tree);

// Stands in for the message boxes and file choosers for as long as it lives.
class ScriptedPrompts final : public Prompts {
public:
    void ShowMessage(QWidget* parent, const QString& text) override;
    QString ChooseFile(QWidget* parent, const FileRequest& request) override;

    // The boxes shown since the last call.
    std::vector<std::string> TakeMessages() { return std::exchange(messages_, {}); }
    bool HasMessages() const { return !messages_.empty(); }
    void DropFirstMessage() { messages_.erase(messages_.begin()); }
    // The answer to the next chooser; without one it is cancelled.
    void WillChoose(const std::string& path) { files_.push_back(path); }
    // Where the choosers since the last call started.
    std::vector<std::string> TakeStarts() { return std::exchange(starts_, {}); }

private:
    std::vector<std::string> messages_;
    std::vector<std::string> starts_;
    std::deque<std::string> files_;
    Replacement<Prompts> inForce_{*this};
};

}  // namespace strevan::test
