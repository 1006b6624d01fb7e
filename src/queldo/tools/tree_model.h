// The item model behind TreeView, and the reconciler that turns its rows into new ones.
#pragma once

#include <QAbstractItemModel>
#include <memory>
#include <type_traits>
#include <vector>

#include "queldo/tools/tree_row.h"

namespace strevan {

struct TreeColumn {
    QString heading;
    int width = 100;
    Qt::Alignment alignment = Qt::AlignLeft;
};

class TreeModel : public QAbstractItemModel {
public:
    // What an update did that the view must follow up.
    struct Outcome {
        // Whether anything that the view shows may look different.
        bool changed = false;
        bool rowsMoved = false;
        // Whether all that may look different is rows that stay where they were; RowChanged tells which.
        bool inPlace = false;
        std::vector<QModelIndex> toExpand;
        // Whether FillAll left rows closed, for the number it may open.
        bool stoppedShort = false;
    };

    using QAbstractItemModel::QAbstractItemModel;

    void SetColumns(std::vector<TreeColumn> columns);

    // Rows whose keys stay keep their indexes, and with them their selection and expansion.
    Outcome SetRows(TreeRows rows);
    // The same for a caller that keeps its rows from one update to the next: what changed is copied into
    // the rows that stay, so a text that keeps its length costs no allocation.
    Outcome UpdateRows(const TreeRows& rows);
    Outcome SetExpanded(const QModelIndex& index, bool expanded);
    // Opens the rows below `index` level by level, filling the lazy ones, until it has made `mostRows`
    // rows visible; those that it opened are to be expanded.
    Outcome FillAll(const QModelIndex& index, size_t mostRows);

    // The row without its children; null for an invalid index.
    static const TreeRow* RowAt(const QModelIndex& index);
    // Whether the row may look different since this was last asked of it, or since it came.
    static bool RowChanged(const QModelIndex& index);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Node {
        TreeRow row;
        Node* parent = nullptr;
        int position = 0;
        bool expanded = false;
        bool changed = true;
        uint64_t filledRevision = 0;
        std::vector<std::unique_ptr<Node>> children;
    };
    // For each wanted row the node that stands for it already, or null.
    using Matches = std::vector<Node*>;

    const Node& NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node& node) const;

    // `Rows` is TreeRows, whose rows are moved from, or const TreeRows&, whose rows are copied.
    template <class Rows>
    void Reconcile(Node& parent, Rows&& rows);
    static Matches Match(const Node& parent, const TreeRows& rows);
    void RemoveUnmatched(Node& parent, const Matches& matches);
    void Reorder(Node& parent, const Matches& matches);
    template <class Rows>
    void InsertUnmatched(Node& parent, const Matches& matches, std::remove_reference_t<Rows>& rows);
    std::unique_ptr<Node> MakeNode(Node& parent, TreeRow row);
    template <class Row>
    void Update(Node& node, Row&& row);
    template <class Row>
    void UpdateFields(Node& node, Row&& row);
    void Fill(Node& node);
    static void Renumber(Node& parent, size_t from);
    Outcome TakeOutcome();

    Node root_;
    std::vector<TreeColumn> columns_;
    bool changed_ = false;
    bool rowsMoved_ = false;
    bool reshaped_ = false;
    std::vector<const Node*> toExpand_;
};

}  // namespace strevan
