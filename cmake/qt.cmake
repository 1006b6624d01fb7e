# Targets with widgets. Reading Qt's headers is most of their build, so they share precompiled ones.

# Qt would make macros of the words "signals" and "slots", which the engine uses as names.
add_compile_definitions(QT_NO_SIGNALS_SLOTS_KEYWORDS)

# A precompiled header only serves code that is compiled with the same options: one for the program's
# code, one for the tests.
function(strevan_precompiled_headers name)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/${name}.cpp CONTENT "")
    add_library(${name} OBJECT ${PROJECT_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets fmt::fmt)
    target_precompile_headers(${name} PRIVATE
        <algorithm> <any> <array> <chrono> <filesystem> <functional> <map> <memory> <optional> <span>
        <string> <unordered_map> <vector> <fmt/printf.h>
        <QApplication> <QBoxLayout> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QPainter> <QPushButton>
        <QSplitter> <QStyledItemDelegate> <QTimer> <QTreeView> <QtEvents> ${ARGN})
endfunction()

strevan_precompiled_headers(qt_headers)
if(STREVAN_TESTS)
    find_package(GTest REQUIRED)
    strevan_precompiled_headers(qt_test_headers <gmock/gmock.h> <gtest/gtest.h>)
    target_link_libraries(qt_test_headers PRIVATE GTest::gmock)
    target_compile_options(qt_test_headers PRIVATE -O0)
endif()

# strevan_qt_library(<name> [MOC] SOURCES ... [LINKS ...]): MOC when a header of it has Q_OBJECT.
function(strevan_qt_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "MOC" "" "SOURCES;LINKS")
    strevan_library(${name} SOURCES ${arg_SOURCES} LINKS Qt6::Widgets fmt::fmt ${arg_LINKS})
    set_target_properties(${name} PROPERTIES AUTOMOC ${arg_MOC} AUTOGEN_ORIGIN_DEPENDS OFF)
    target_precompile_headers(${name} REUSE_FROM qt_headers)
endfunction()

# strevan_qt_test(<name> LABEL <ctest label> SOURCES ... [LINKS ...]): a GoogleTest program whose tests
# run inside a QApplication with the program's theme.
function(strevan_qt_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "SOURCES;LINKS")
    strevan_test(${name} LABEL ${arg_LABEL} SOURCES ${arg_SOURCES} LINKS qt_test_main ${arg_LINKS})
    # The same options as a library's, which the precompiled header was made with.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM qt_test_headers)
endfunction()
