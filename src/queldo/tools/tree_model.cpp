#include "queldo/tools/tree_model.h"

#include <algorithm>
#include <deque>
#include <ranges>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace strevan {
namespace {

// A row of `Rows` as a reconcile passes it on: to be moved from, or only to be read.
template <class Rows, class Row>
decltype(auto) Pass(Row& row) {
    if constexpr (std::is_lvalue_reference_v<Rows>) {
        return std::as_const(row);
    } else {
        return std::move(row);
    }
}

// Whether `field` differs from `value`, which it then takes.
template <class Field, class Value>
bool Take(Field& field, Value&& value) {
    if (field == value) return false;
    field = std::forward<Value>(value);
    return true;
}

// The same segment by segment, for a label whose rate alone changes.
template <class Value>
bool Take(std::vector<Segment>& field, Value&& value) {
    if (field.size() != value.size()) {
        field = std::forward<Value>(value);
        return true;
    }
    bool changed = false;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == value[i]) continue;
        field[i] = Pass<Value>(value[i]);
        changed = true;
    }
    return changed;
}

}  // namespace

void TreeModel::SetColumns(std::vector<TreeColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    root_.children.clear();
    endResetModel();
}

TreeModel::Outcome TreeModel::SetRows(TreeRows rows) {
    Reconcile(root_, std::move(rows));
    return TakeOutcome();
}

TreeModel::Outcome TreeModel::UpdateRows(const TreeRows& rows) {
    Reconcile(root_, rows);
    return TakeOutcome();
}

TreeModel::Outcome TreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
    auto& node = *static_cast<Node*>(index.internalPointer());
    if (std::exchange(node.expanded, expanded) != expanded) {
        changed_ = true;
        reshaped_ = true;
        Fill(node);
    }
    return TakeOutcome();
}

TreeModel::Outcome TreeModel::FillAll(const QModelIndex& index, size_t mostRows) {
    auto& top = const_cast<Node&>(NodeAt(index));
    std::deque<Node*> waiting{&top};
    size_t opened = 0;
    bool stoppedShort = false;
    while (!waiting.empty()) {
        Node& node = *waiting.front();
        waiting.pop_front();
        const bool opens = &node != &root_ && !node.expanded && (!node.children.empty() || node.row.fill);
        if (opens && opened >= mostRows) {
            stoppedShort = true;
            break;
        }
        if (opens) {
            node.expanded = true;
            Fill(node);
            toExpand_.push_back(&node);
            changed_ = reshaped_ = true;
            opened += node.children.size();
        }
        for (const auto& child : node.children) {
            waiting.push_back(child.get());
        }
    }
    Outcome outcome = TakeOutcome();
    outcome.stoppedShort = stoppedShort;
    return outcome;
}

TreeModel::Outcome TreeModel::TakeOutcome() {
    const bool inPlace = !rowsMoved_ && !std::exchange(reshaped_, false);
    Outcome outcome{.changed = std::exchange(changed_, false) || rowsMoved_,
                    .rowsMoved = std::exchange(rowsMoved_, false),
                    .inPlace = inPlace};
    for (const Node* node : std::exchange(toExpand_, {})) {
        outcome.toExpand.push_back(IndexOf(*node));
    }
    return outcome;
}

template <class Rows>
void TreeModel::Reconcile(Node& parent, Rows&& rows) {
    // A row that keeps its stamp keeps its key.
    const auto same = [](const std::unique_ptr<Node>& node, const TreeRow& row) {
        return (row.stamp != 0 && node->row.stamp == row.stamp) || node->row.key == row.key;
    };
    // The rows before this one stand where their nodes do, and are up to date.
    size_t updated = 0;
    if constexpr (std::is_lvalue_reference_v<Rows>) {
        // Rows that are only read are taken in one pass, up to the first that is not where it was: its
        // node and those before it are the ones that the keys would match.
        const size_t common = std::min(rows.size(), parent.children.size());
        for (; updated < common && same(parent.children[updated], rows[updated]); ++updated) {
            Update(*parent.children[updated], rows[updated]);
        }
        if (updated == rows.size() && updated == parent.children.size()) return;
    } else if (std::ranges::equal(parent.children, rows, same)) {
        for (size_t i = 0; i < rows.size(); ++i) {
            Update(*parent.children[i], Pass<Rows>(rows[i]));
        }
        return;
    }
    rowsMoved_ = true;
    const Matches matches = Match(parent, rows);
    RemoveUnmatched(parent, matches);
    Reorder(parent, matches);
    InsertUnmatched<Rows>(parent, matches, rows);
    for (size_t i = updated; i < rows.size(); ++i) {
        if (matches[i]) Update(*matches[i], Pass<Rows>(rows[i]));
    }
}

TreeModel::Matches TreeModel::Match(const Node& parent, const TreeRows& rows) {
    // The nodes of each key, the first one last.
    std::unordered_map<std::string_view, std::vector<Node*>> unclaimed;
    for (const auto& child : std::views::reverse(parent.children)) {
        unclaimed[child->row.key].push_back(child.get());
    }
    Matches matches(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto found = unclaimed.find(rows[i].key);
        if (found == unclaimed.end() || found->second.empty()) continue;
        matches[i] = found->second.back();
        found->second.pop_back();
    }
    return matches;
}

void TreeModel::RemoveUnmatched(Node& parent, const Matches& matches) {
    std::vector<bool> stays(parent.children.size());
    for (const Node* node : matches) {
        if (node) stays[node->position] = true;
    }
    for (int last = int(stays.size()) - 1; last >= 0; --last) {
        if (stays[last]) continue;
        int first = last;
        while (first > 0 && !stays[first - 1])
            --first;
        changed_ = true;
        beginRemoveRows(IndexOf(parent), first, last);
        parent.children.erase(parent.children.begin() + first, parent.children.begin() + last + 1);
        Renumber(parent, first);
        endRemoveRows();
        last = first;
    }
}

void TreeModel::Reorder(Node& parent, const Matches& matches) {
    Matches order = matches;
    std::erase(order, nullptr);
    if (std::ranges::is_sorted(order, {}, &Node::position)) return;

    emit layoutAboutToBeChanged();
    std::vector<std::unique_ptr<Node>> children;
    children.reserve(order.size());
    for (const Node* node : order) {
        children.push_back(std::move(parent.children[node->position]));
    }
    parent.children = std::move(children);
    Renumber(parent, 0);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& old : before) {
        after.append(createIndex(NodeAt(old).position, old.column(), old.internalPointer()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

template <class Rows>
void TreeModel::InsertUnmatched(Node& parent, const Matches& matches, std::remove_reference_t<Rows>& rows) {
    for (size_t next = 0; next < rows.size(); ++next) {
        if (matches[next]) continue;
        const size_t first = next;
        std::vector<std::unique_ptr<Node>> run;
        for (; next < rows.size() && !matches[next]; ++next) {
            run.push_back(MakeNode(parent, Pass<Rows>(rows[next])));
        }
        changed_ = true;
        beginInsertRows(IndexOf(parent), int(first), int(next) - 1);
        parent.children.insert(parent.children.begin() + first, std::make_move_iterator(run.begin()),
                               std::make_move_iterator(run.end()));
        Renumber(parent, first);
        endInsertRows();
    }
}

std::unique_ptr<TreeModel::Node> TreeModel::MakeNode(Node& parent, TreeRow row) {
    auto node = std::make_unique<Node>();
    node->parent = &parent;
    node->expanded = row.expanded;
    if (row.expanded) toExpand_.push_back(node.get());
    if (row.expanded && row.fill) {
        row.children = row.fill();
        node->filledRevision = row.revision;
    }
    node->children.reserve(row.children.size());
    for (TreeRow& child : std::exchange(row.children, {})) {
        node->children.push_back(MakeNode(*node, std::move(child)));
    }
    Renumber(*node, 0);
    node->row = std::move(row);
    return node;
}

// The key is the same already. The node's row keeps no children of its own: they are nodes.
template <class Row>
void TreeModel::Update(Node& node, Row&& row) {
    if (row.stamp == 0 || row.stamp != node.row.stamp) UpdateFields(node, std::forward<Row>(row));
    if (node.row.fill) return Fill(node);
    // Most rows of a large tree are leaves, and stay so.
    if (node.children.empty() && row.children.empty()) return;
    Reconcile(node, std::forward<Row>(row).children);
}

template <class Row>
void TreeModel::UpdateFields(Node& node, Row&& row) {
    // The view remembers which rows can be expanded.
    if (bool(row.fill) != bool(node.row.fill)) rowsMoved_ = true;
    if (!row.fill || row.revision != node.row.revision) node.filledRevision = 0;
    TreeRow& old = node.row;
    // Field by field, so that a copy reuses the storage of what it replaces.
    bool looksOtherwise = Take(old.label, std::forward<Row>(row).label);
    looksOtherwise |= Take(old.columns, std::forward<Row>(row).columns);
    looksOtherwise |= Take(old.icon, std::forward<Row>(row).icon);
    looksOtherwise |= Take(old.stateIcon, std::forward<Row>(row).stateIcon);
    looksOtherwise |= Take(old.background, std::forward<Row>(row).background);
    changed_ = changed_ || looksOtherwise;
    node.changed = node.changed || looksOtherwise;
    // Most rows have neither, and an empty one is not cheap to copy. Nor is a fill that is kept: with the
    // same revision it would make the same rows.
    const bool sameFill = old.fill && row.fill && row.revision != 0 && row.revision == old.revision;
    if ((old.fill || row.fill) && !sameFill) old.fill = std::forward<Row>(row).fill;
    old.revision = row.revision;
    old.stamp = row.stamp;
    old.expanded = row.expanded;
    if (old.payload.has_value() || row.payload.has_value()) old.payload = std::forward<Row>(row).payload;
}

void TreeModel::Fill(Node& node) {
    if (!node.row.fill || !node.expanded) return;
    if (node.row.revision != 0 && node.row.revision == node.filledRevision) return;
    node.filledRevision = node.row.revision;
    Reconcile(node, node.row.fill());
}

void TreeModel::Renumber(Node& parent, size_t from) {
    for (size_t i = from; i < parent.children.size(); ++i) {
        parent.children[i]->position = int(i);
    }
}

const TreeRow* TreeModel::RowAt(const QModelIndex& index) {
    return index.isValid() ? &static_cast<const Node*>(index.internalPointer())->row : nullptr;
}

bool TreeModel::RowChanged(const QModelIndex& index) {
    return index.isValid() && std::exchange(static_cast<Node*>(index.internalPointer())->changed, false);
}

const TreeModel::Node& TreeModel::NodeAt(const QModelIndex& index) const {
    return index.isValid() ? *static_cast<const Node*>(index.internalPointer()) : root_;
}

QModelIndex TreeModel::IndexOf(const Node& node) const {
    return &node == &root_ ? QModelIndex() : createIndex(node.position, 0, &node);
}

QModelIndex TreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent)) return {};
    return createIndex(row, column, NodeAt(parent).children[row].get());
}

QModelIndex TreeModel::parent(const QModelIndex& child) const {
    return child.isValid() ? IndexOf(*NodeAt(child).parent) : QModelIndex();
}

int TreeModel::rowCount(const QModelIndex& parent) const {
    return parent.column() > 0 ? 0 : int(NodeAt(parent).children.size());
}

int TreeModel::columnCount(const QModelIndex& /*parent*/) const {
    return std::max(1, int(columns_.size()));
}

bool TreeModel::hasChildren(const QModelIndex& parent) const {
    return rowCount(parent) > 0 || (parent.column() == 0 && NodeAt(parent).row.fill);
}

QVariant TreeModel::data(const QModelIndex& index, int role) const {
    const TreeRow* row = RowAt(index);
    if (row && role == Qt::TextAlignmentRole) return headerData(index.column(), Qt::Horizontal, role);
    if (!row || role != Qt::DisplayRole) return {};
    const size_t column = index.column();
    if (column == 0) return QString::fromStdString(LabelText(*row));
    return QString::fromStdString(column <= row->columns.size() ? OneLine(row->columns[column - 1].text)
                                                                : "");
}

QVariant TreeModel::headerData(int section, Qt::Orientation /*orientation*/, int role) const {
    const TreeColumn column = size_t(section) < columns_.size() ? columns_[section] : TreeColumn{};
    if (role == Qt::DisplayRole) return column.heading;
    if (role == Qt::TextAlignmentRole) return int(column.alignment | Qt::AlignVCenter);
    return {};
}

}  // namespace strevan
