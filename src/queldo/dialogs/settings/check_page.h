// One tab of the TR 101 290 settings: a tree of check boxes with their limits.
#pragma once

#include <QScrollArea>
#include <vector>

#include "queldo/dialogs/settings/tr_checks.h"

class QCheckBox;
class QGridLayout;
class QLineEdit;

namespace strevan {

class CheckPage : public QScrollArea {
public:
    explicit CheckPage(const TrCheckPage& page);

    bool IsOfProfile() const { return page_.ofProfile; }

    void FillPage(const TrConfig& config);
    void CollectPage(TrConfig& config) const;

private:
    struct Row {
        const TrCheck* check;
        QCheckBox* box;
        // Null at the top.
        QCheckBox* parent;
        std::vector<QLineEdit*> edits;
        // The edits and the texts around them.
        std::vector<QWidget*> limitWidgets;
    };

    void AddRow(const TrCheck& check, QGridLayout& grid);
    static void AddLimits(Row& row, QGridLayout& grid, int line);
    void OnClicked(size_t clicked);
    static void EnableLimits(const Row& row, bool editable);

    const TrCheckPage& page_;
    std::vector<Row> rows_;
};

}  // namespace strevan
