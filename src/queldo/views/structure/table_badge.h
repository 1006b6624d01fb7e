// Paints the icon of a table: a coloured badge with its abbreviation.
#pragma once

#include <QIcon>
#include <string>

namespace strevan {

// An icon source for a TreeView: paints the badges that TableIcon names, and loads any other name.
QIcon LoadTreeIcon(const std::string& name);

}  // namespace strevan
