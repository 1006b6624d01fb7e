// The shaded row of controls that heads a view of the service viewer.
#pragma once

#include <initializer_list>

class QComboBox;
class QString;
class QWidget;

namespace strevan {

// The controls stand side by side from the left.
QWidget* MakeToolRow(std::initializer_list<QWidget*> controls);

// Makes `body` fill `view` below `head`.
void LayOutBelow(QWidget& view, QWidget* head, QWidget* body);

// Empty and disabled. It is `width` wide where there is room, whatever it holds.
QComboBox* MakeDropDown(const QString& objectName, int width);

}  // namespace strevan
